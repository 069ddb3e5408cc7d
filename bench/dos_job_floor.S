// FLOOR.COM: the DOS calls of the typical update and nothing else, for the
// DOS bench: open REC.DAT, lock fields 1 to 3 and field 16, write them at
// their offsets, unlock, close, end with status 0. Linked at 100h.
  .code16
  .text
  .globl _start
_start:
  mov $0x3d42, %ax              // read and write, denying nobody
  mov $name, %dx
  int $0x21
  jc failed
  mov %ax, %bx
  mov $0x5c00, %ax              // lock 0 to 57
  xor %cx, %cx
  xor %dx, %dx
  xor %si, %si
  mov $58, %di
  int $0x21
  mov $0x5c00, %ax              // lock 311
  mov $311, %dx
  mov $1, %di
  int $0x21
  mov $0x4200, %ax              // to 0, and fields 1 to 3
  xor %dx, %dx
  int $0x21
  mov $0x4000, %ax
  mov $58, %cx
  mov $fields, %dx
  int $0x21
  mov $0x4200, %ax              // to 311, and field 16
  xor %cx, %cx
  mov $311, %dx
  int $0x21
  mov $0x4000, %ax
  mov $1, %cx
  mov $marker, %dx
  int $0x21
  mov $0x5c01, %ax              // the unlocks
  xor %cx, %cx
  xor %dx, %dx
  mov $58, %di
  int $0x21
  mov $0x5c01, %ax
  mov $311, %dx
  mov $1, %di
  int $0x21
  mov $0x3e00, %ax
  int $0x21
  mov $0x4c00, %ax
  int $0x21
failed:
  mov $0x4c03, %ax
  int $0x21

name:
  .asciz "REC.DAT"
fields:
  .ascii "SMITH                         "
  .ascii "                    04-07-91"
marker:
  .ascii "F"
