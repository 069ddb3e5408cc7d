/* What the DOS start-up says and ends with on a PC before the 386 or a DOS
   before 3.0, written once for the start-up's assembler (src/dos/start.S)
   and for the tool's table of texts and statuses: plain macros, which both
   read. */
#ifndef KALDOR_TOO_OLD_H
#define KALDOR_TOO_OLD_H

#define KALDOR_TOO_OLD_STATUS 6
#define KALDOR_TOO_OLD_TEXT "KALDOR needs a 386 or later and DOS 3.0 or later."

#endif /* KALDOR_TOO_OLD_H */
