/* KALDOR.EXE: an MZ header of two paragraphs with no relocations, then the
   program's one segment (code, then data), as DOS loads it. The header
   asks for the zeroed data and the stack beyond the file's bytes and for no
   more memory than that; CS = SS = the segment the program is loaded at. */
OUTPUT_FORMAT(binary)
ENTRY(_start)

STACK_SIZE = 8192;

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                                 /* "MZ" */
    SHORT(_file_size % 512)                       /* bytes in the last page, 0 for a whole one */
    SHORT((_file_size + 511) / 512)               /* 512-byte pages in the file */
    SHORT(0)                                      /* relocations */
    SHORT(2)                                      /* header paragraphs */
    SHORT(_extra_paragraphs)                      /* memory needed beyond the file, in paragraphs */
    SHORT(_extra_paragraphs)                      /* and the most it asks for */
    SHORT(0)                                      /* SS */
    SHORT(_stack_top)                             /* SP */
    SHORT(0)                                      /* checksum, unused */
    SHORT(_start)                                 /* IP */
    SHORT(0)                                      /* CS */
    SHORT(0x1C)                                   /* where a relocation table would start */
    SHORT(0)                                      /* overlay number */
    LONG(0)
  }
  .text 0 : AT(32)
  {
    *(.start)
    *(.text .text.*)
  }
  .data :
  {
    *(.rodata .rodata.*)
    *(.data .data.*)
    . = ALIGN(16);
  }
  _image_end = .;
  .bss (NOLOAD) :
  {
    _bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(4);
    _bss_end = .;
  }
  _stack_top = ALIGN(_bss_end + STACK_SIZE, 16);
  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.debug*) }
}

_file_size = 32 + _image_end;
_extra_paragraphs = (_stack_top - _image_end) / 16;
ASSERT(_stack_top < 0x10000, "the program does not fit in one segment")
