      * The record kaldor writes: sixteen fields, 312 bytes, no terminator.
       01  KALDOR-RECORD.
           05  KALDOR-FIELD-1      PIC X(30).
           05  KALDOR-FIELD-2      PIC X(20).
           05  KALDOR-FIELD-3.
               10  KALDOR-MONTH    PIC XX.
               10  FILLER          PIC X.
               10  KALDOR-DAY      PIC XX.
               10  FILLER          PIC X.
               10  KALDOR-YEAR     PIC XX.
           05  KALDOR-FIELD-4      PIC X(40).
           05  KALDOR-FIELD-5      PIC X(3).
      * Field 5 read as a number: only when the job pads it with zeros.
           05  KALDOR-COUNT        REDEFINES KALDOR-FIELD-5 PIC 9(3).
           05  KALDOR-FIELD-6      PIC X(4).
           05  KALDOR-FIELD-7      PIC X(40).
           05  KALDOR-FIELD-8      PIC X(40).
           05  KALDOR-FIELD-9      PIC X(20).
           05  KALDOR-FIELD-10     PIC X(30).
           05  KALDOR-FIELD-11     PIC X(2).
           05  KALDOR-FIELD-12     PIC X(10).
           05  KALDOR-FIELD-13     PIC X(40).
           05  KALDOR-FIELD-14     PIC X(20).
           05  KALDOR-FIELD-15     PIC X(4).
           05  KALDOR-FIELD-16     PIC X.
