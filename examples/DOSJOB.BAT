@ECHO OFF
REM DOSJOB.BAT: puts a name and a date into the record of REC.DAT, then
REM runs NEXTPROG, which stands for the program that reads the record (put
REM its name there). Where there is no REC.DAT, a blank record is made first.
REM IF ERRORLEVEL n is true for status n and every higher one, so the
REM highest comes first. ECHO. ends the line of the message, which KALDOR
REM leaves open.
IF EXIST REC.DAT GOTO update
KALDOR REC.DAT C
IF ERRORLEVEL 6 GOTO oldpc
IF ERRORLEVEL 1 GOTO notmade
:update
KALDOR REC.DAT U 1 SMITH 3 4/7/91
IF ERRORLEVEL 6 GOTO oldpc
IF ERRORLEVEL 5 GOTO writefail
IF ERRORLEVEL 4 GOTO usage
IF ERRORLEVEL 3 GOTO openfail
IF ERRORLEVEL 1 GOTO usage
NEXTPROG REC.DAT
GOTO end
:notmade
ECHO.
ECHO REC.DAT could not be made.
GOTO end
:oldpc
ECHO.
ECHO This PC cannot run KALDOR.
GOTO end
:writefail
ECHO.
ECHO REC.DAT could not be written: is the disk full?
GOTO end
:openfail
ECHO.
ECHO REC.DAT could not be opened, or another program holds it.
GOTO end
:usage
ECHO.
ECHO KALDOR was called wrongly.
:end
