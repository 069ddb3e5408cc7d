// CLOBBER.COM: a resident program that, as some do, leaves EBP's high half
// changed after every INT 21h call that goes through it; BP itself and the
// flags that DOS returned are kept. The DOSBox tests load it before their
// cases: a program that holds an address in EBP across a DOS call fails
// under it. Linked at 100h as a .COM program.
  .code16
  .text
  .globl _start
_start:
  jmp install
old_handler:
  .word 0, 0
handler:
  pushf
  lcall *%cs:old_handler
  leal 0x5a5a0000(%ebp), %ebp   // LEA changes no flag: DOS's carry stays
  lret $2                       // the flags DOS returned, not the caller's
install:
  mov $0x3521, %ax              // the handler before it, into ES:BX
  int $0x21
  mov %bx, old_handler
  mov %es, old_handler+2
  mov $0x2521, %ax              // this one in its place
  mov $handler, %dx
  int $0x21
  mov $((install - _start + 0x100 + 15) / 16), %dx
  mov $0x3100, %ax              // end, keeping the PSP and the handler resident
  int $0x21
