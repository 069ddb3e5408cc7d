// The DOS program's start. DOS enters here with CS:IP and SS:SP from the
// EXE header and DS = ES = the PSP. The program lives in one segment: code,
// data and stack share it, so that the compiler's 16-bit code, which takes
// DS = ES = SS, reaches everything through plain offsets.
//
// Until the processor has been checked, the assembler takes only 8086
// instructions: an 8086, an 80186 or a 286 gets one line and status 6, and
// nothing is touched. So does a DOS older than 3.0, which lacks the file
// calls the program makes.

#undef i386  // the compiler's macro, not the processor named below
#include "too_old.h"

  .code16
  .arch i8086
  .section .start, "ax"
  .globl _start
_start:
  mov $0x3000, %ax         // DOS version: AL major (0 on DOS 1), AH minor
  int $0x21
  mov %al, %bl             // kept for the way out of a DOS that is too old

  // The FLAGS test: bits 12-15 are always set on an 8086 and 80186, always
  // clear on a 286 in real mode; on a 386 bits 12-14 can be set.
  pushf
  pushf
  pop %ax
  and $0x0fff, %ax
  push %ax
  popf
  pushf
  pop %ax
  and $0xf000, %ax
  cmp $0xf000, %ax
  je too_old
  or $0x7000, %ax
  push %ax
  popf
  pushf
  pop %ax
  test $0x7000, %ax
  jz too_old
  popf                     // the flags as DOS gave them
  cmp $3, %bl
  jb too_old_dos
  jmp checked

too_old:
  popf
too_old_dos:
  push %cs
  pop %ds
  mov $needs, %dx
  mov $0x09, %ah           // a "$"-terminated text on standard output
  int $0x21
  cmp $2, %bl
  jb dos_1
  mov $(0x4c00 | KALDOR_TOO_OLD_STATUS), %ax
  int $0x21
dos_1:
  // DOS 1 has no call that ends with a status: INT 20h ends the program,
  // with CS at the PSP, where DOS keeps an INT 20h at offset 0.
  xor %ax, %ax
  push %es
  push %ax
  lret

needs:
  .ascii "\r\n", KALDOR_TOO_OLD_TEXT, "$"
cmdline_name:
  .ascii "CMDLINE="

  .arch i386
checked:
  // Every segment register is the program's segment; ESP's high half is 0.
  mov %cs, %ax
  mov %ax, %es
  mov %ax, %ss             // SP is set by the next instruction, with no interrupt between
  movl $_stack_top, %esp
  cld
  mov $_bss_start, %di     // zero the data that has no bytes in the file,
  mov $_bss_end, %cx       // four bytes at a time (the script aligns both ends)
  sub %di, %cx
  shr $2, %cx
  xor %eax, %eax
  rep stosl
  mov $0x80, %si           // the command tail from PSP:80h, 128 bytes
  mov $dos_command_tail, %di
  mov $128 / 4, %cx
  rep movsl

  // CMDLINE's value, where the environment (its segment at PSP:2Ch) has
  // one that fits in dos_command_line with its zero byte. The environment
  // is NAME=value texts, each ending with a zero byte, an empty one last.
  mov 0x2c, %ax
  test %ax, %ax
  jz environment_read
  mov %ax, %ds
  xor %si, %si
next_text:
  cmp $0x8000, %si         // an environment has 32 KB at the most
  jae environment_read
  cmpb $0, (%si)
  je environment_read
  mov $cmdline_name, %di
  mov $8, %cx
  repe cmpsb
  je copy_value
  dec %si                  // back to the byte that differed, maybe the text's end
skip_text:
  lodsb
  test %al, %al
  jnz skip_text
  jmp next_text
copy_value:
  mov $dos_command_line, %di
  mov %es:dos_command_line_size, %cx
copy_byte:
  lodsb
  stosb
  test %al, %al
  loopnz copy_byte
  jz environment_read      // its zero byte was copied: it fits
  movb $0, %es:dos_command_line
environment_read:
  mov %cs, %ax
  mov %ax, %ds

  // The program is built with -mregparm=3: a call's first arguments are in
  // EAX, EDX and ECX, and its answer in EAX.
  calll DosArguments
  movl $dos_argv, %edx     // main(argc in EAX, argv in EDX)
  calll main
  calll DosExitStatus      // the status in EAX
  mov $0x4c, %ah           // end with the status in AL
  int $0x21
