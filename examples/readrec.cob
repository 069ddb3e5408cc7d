       IDENTIFICATION DIVISION.
       PROGRAM-ID. READREC.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT REC-FILE ASSIGN TO "REC.DAT"
               ORGANIZATION IS RECORD SEQUENTIAL
               FILE STATUS IS REC-STATUS.
       DATA DIVISION.
       FILE SECTION.
       FD  REC-FILE.
           COPY "KALDOR.CPY".
       WORKING-STORAGE SECTION.
       01  REC-STATUS          PIC XX.
       01  QUANTITY            PIC 9(4).
       PROCEDURE DIVISION.
           OPEN INPUT REC-FILE
           READ REC-FILE
           DISPLAY "status " REC-STATUS
           DISPLAY "name   [" KALDOR-FIELD-1 "]"
           DISPLAY "date   " KALDOR-MONTH "/" KALDOR-DAY "/" KALDOR-YEAR
           DISPLAY "street [" KALDOR-FIELD-4 "]"
           IF KALDOR-COUNT IS NUMERIC
               ADD KALDOR-COUNT 1 GIVING QUANTITY
               DISPLAY "count  " KALDOR-COUNT " + 1 = " QUANTITY
           ELSE
               DISPLAY "count  [" KALDOR-FIELD-5 "] is not a number"
           END-IF
           COMPUTE QUANTITY = FUNCTION NUMVAL(KALDOR-FIELD-6) + 1
           DISPLAY "amount [" KALDOR-FIELD-6 "] + 1 = " QUANTITY
           DISPLAY "marker " KALDOR-FIELD-16
           CLOSE REC-FILE
           STOP RUN.
