@ECHO OFF
REM JOB.BAT: a new record in REC.DAT, handed to NEXTPROG, which stands for
REM the program that reads the record (put its name there). IF ERRORLEVEL n is
REM true for status n and every higher one, so the highest comes first.
REM ECHO. ends the line of kaldor's message, which it leaves open.
kaldor.exe REC.DAT C 1 smith 3 4/7/91 4 "main street"
IF ERRORLEVEL 5 GOTO writefail
IF ERRORLEVEL 4 GOTO usage
IF ERRORLEVEL 3 GOTO openfail
IF ERRORLEVEL 1 GOTO usage
nextprog.exe REC.DAT
GOTO end
:writefail
ECHO.
ECHO REC.DAT could not be written.
GOTO end
:openfail
ECHO.
ECHO REC.DAT could not be opened.
GOTO end
:usage
ECHO.
ECHO kaldor was called wrongly.
:end
