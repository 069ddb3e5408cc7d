// RAWTAIL.COM: runs KALDOR.EXE with the command tail in TAIL.BIN (its count
// byte, then 127 bytes) as it stands, whatever its count and carriage
// return, and with the environment in ENV.BIN where there is one (NAME=value
// texts, each with its zero byte, and a zero byte last; at most 2 KiB), and
// ends with KALDOR's status (255 when it could not be run).
// The DOSBox tests give KALDOR tails that no shell would make this way.
// Linked at 100h as a .COM program.
#include "dos_exec.inc"
  .code16
  .text
  .globl _start
_start:
  keep_only_this_program
  mov $0x3d00, %ax              // TAIL.BIN, for reading
  mov $tail_name, %dx
  int $0x21
  jc failed
  mov %ax, %bx
  mov $0x3f00, %ax
  mov $128, %cx
  mov $tail, %dx
  int $0x21
  jc failed
  mov $0x3e00, %ax
  int $0x21
  mov $0x3d00, %ax              // ENV.BIN, where there is one
  mov $environment_name, %dx
  int $0x21
  jc no_environment
  mov %ax, %bx
  mov $0x3f00, %ax
  mov $2048, %cx
  mov $environment, %dx
  int $0x21
  jc failed
  mov $0x3e00, %ax
  int $0x21
  mov $environment, %ax         // its segment: the program's, and its offset in paragraphs
  shr $4, %ax
  mov %cs, %dx
  add %dx, %ax
  mov %ax, parameters
no_environment:
  set_exec_segments
  mov $0x4b00, %ax              // load and run, with ES:BX the parameters
  mov $program, %dx
  mov $parameters, %bx
  int $0x21
  jc failed
  mov $0x4d00, %ax              // the status it ended with, in AL
  int $0x21
  mov $0x4c, %ah
  int $0x21
failed:
  mov $0x4cff, %ax
  int $0x21

tail_name:
  .asciz "TAIL.BIN"
environment_name:
  .asciz "ENV.BIN"
program:
  .asciz "KALDOR.EXE"
  exec_parameters tail           // the environment: this program's own, or ENV.BIN's
tail:
  .space 128
  .balign 16
environment:
  .space 2048
  .space 256
stack_top:
