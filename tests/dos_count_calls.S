// COUNT21.COM: runs \KALDOR.EXE with this program's own command tail and
// counts the INT 21h calls it makes, from its first to its exit, with a
// handler of its own in the vector, and the instructions it executes, with
// the trap flag set from its first call on and a handler of its own for the
// single-step interrupt (INT 1), which counts each. An INT clears the trap
// flag, and the handler gives it back with DOS's answer, so DOS's own
// instructions are not counted, nor the two before KALDOR's first call. After KALDOR's output it prints
// "\r\nINT 21h calls: N:" and each call's AX in hex, then
// "\r\nInstructions: N", and ends with KALDOR's status (255 when it could not
// be run). KALDOR runs with no environment variables, so that the counts
// are the same in every caller's environment. The DOSBox tests hold the
// counts that the guides give to what it prints. Linked at 100h as a .COM
// program.
#include "dos_exec.inc"
  .code16
  .text
  .globl _start
_start:
  keep_only_this_program
  mov $0x3521, %ax              // the vector as it is, to pass each call on to
  int $0x21
  mov %bx, previous
  mov %es, previous + 2
  push %ds
  pop %es
  mov $0x2521, %ax
  mov $count_call, %dx
  int $0x21
  mov $0x3501, %ax              // the single-step vector, put back afterwards
  int $0x21
  mov %bx, previous_step
  mov %es, previous_step + 2
  push %ds
  pop %es
  mov $0x2501, %ax
  mov $count_step, %dx
  int $0x21
  set_exec_segments
  mov $empty_environment, %ax   // KALDOR gets an environment of no variables,
  shr $4, %ax                   // so that its counts are the same whatever
  mov %cs, %bx                  // the caller's environment holds
  add %bx, %ax
  mov %ax, parameters
  mov %sp, saved_sp
  movb $1, armed                // counting begins after the EXEC itself
  mov $0x4b00, %ax              // load and run, with ES:BX the parameters
  mov $program, %dx
  mov $parameters, %bx
  int $0x21
  cli
  mov %cs, %bx                  // DOS 2 kept no register of the caller's
  mov %bx, %ds
  mov %bx, %es
  mov %bx, %ss
  mov saved_sp, %sp
  sti
  movb $0, counting
  movb $0, armed
  pushf
  push %ds                      // the vectors as they were
  lds previous, %dx
  mov $0x2521, %ax
  int $0x21
  pop %ds
  push %ds
  lds previous_step, %dx
  mov $0x2501, %ax
  int $0x21
  pop %ds
  popf
  mov $0xff, %al
  jc done
  mov $0x4d00, %ax              // the status it ended with, in AL
  int $0x21
done:
  mov %al, status
  mov $heading, %dx             // "\r\nINT 21h calls: "
  mov $0x0900, %ax
  int $0x21
  mov calls, %ax
  call decimal
  mov $':', %dl
  mov $0x02, %ah
  int $0x21
  mov calls, %cx
  cmp $kMostCalls, %cx
  jbe 1f
  mov $kMostCalls, %cx
1:
  mov $list, %si
  jcxz 3f
2:
  mov $' ', %dl
  mov $0x02, %ah
  int $0x21
  lodsw
  call hex
  loop 2b
3:
  mov $steps_heading, %dx       // "\r\nInstructions: "
  mov $0x0900, %ax
  int $0x21
  mov steps, %ax
  mov steps + 2, %dx
  call decimal32
  mov $0x4c, %ah
  mov status, %al
  int $0x21

// Each INT 21h while KALDOR runs: counted, its AX kept, and passed on.
count_call:
  cmpb $0, %cs:counting
  jne 1f
  cmpb $0, %cs:armed
  je 2f
  movb $1, %cs:counting         // the EXEC: what follows is KALDOR's
  jmp 2f
1:
  push %bx
  mov %cs:calls, %bx
  cmp $kMostCalls, %bx
  jae 3f
  shl $1, %bx
  mov %ax, %cs:list(%bx)
3:
  incw %cs:calls
  pop %bx
  cmp $0x4c, %ah                // its exit: nothing after it is KALDOR's
  je 4f
  // Called as an INT would call it, so that KALDOR gets back what DOS
  // answered in the flags, and the trap flag with them, whatever the
  // handlers below this one return with (a resident one may end with
  // RETF 2, which keeps the flags of DOS's own IRET, the trap flag clear).
  pushf
  lcall *%cs:previous
  push %bp
  mov %sp, %bp
  push %ax
  pushf
  pop %ax
  or $0x100, %ax
  mov %ax, %ss:6(%bp)           // the flags that KALDOR's IRET takes
  pop %ax
  pop %bp
  iret
4:
  movb $0, %cs:counting
2:
  ljmp *%cs:previous

// Each instruction KALDOR executes with the trap flag set.
count_step:
  cmpb $0, %cs:counting
  je 1f
  addw $1, %cs:steps
  adcw $0, %cs:steps + 2
1:
  iret

// AX, and DX:AX, in decimal on standard output.
decimal:
  xor %dx, %dx
decimal32:
  mov $10, %bx
  xor %cx, %cx
1:
  push %ax                      // DX:AX / 10, the high word first
  mov %dx, %ax
  xor %dx, %dx
  div %bx
  mov %ax, %si                  // the high word of the quotient
  pop %ax
  div %bx                       // the low word, with the high word's remainder
  push %dx
  inc %cx
  mov %si, %dx
  mov %dx, %di
  or %ax, %di
  jnz 1b
2:
  pop %dx
  add $'0', %dl
  mov $0x02, %ah
  int $0x21
  loop 2b
  ret

// AX in four hex digits on standard output.
hex:
  push %cx
  mov %ax, %bx
  mov $4, %cx
1:
  rol $4, %bx
  mov %bl, %dl
  and $0x0f, %dl
  add $'0', %dl
  cmp $'9', %dl
  jbe 2f
  add $7, %dl
2:
  mov $0x02, %ah
  int $0x21
  loop 1b
  pop %cx
  ret

  .set kMostCalls, 64
heading:
  .ascii "\r\nINT 21h calls: $"
steps_heading:
  .ascii "\r\nInstructions: $"
program:
  .asciz "\\KALDOR.EXE"                // in the current drive's root folder
  exec_parameters 0x80          // this program's own command tail
previous:
  .word 0, 0
previous_step:
  .word 0, 0
steps:
  .word 0, 0
saved_sp:
  .word 0
calls:
  .word 0
armed:
  .byte 0
counting:
  .byte 0
status:
  .byte 0
  .balign 2
list:
  .space 2 * kMostCalls
  .balign 16
empty_environment:
  .byte 0, 0
  .balign 16
  .space 512
stack_top:
