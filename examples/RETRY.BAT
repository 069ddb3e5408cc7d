@ECHO OFF
REM RETRY.BAT: an update of REC.DAT, tried again every 5 seconds for a
REM minute while another program holds the file; any other failure stops it.
SET TRIES=0
:again
kaldor.exe REC.DAT U 1 smith > "%TEMP%\kaldor.txt"
SET STATUS=%ERRORLEVEL%
IF %STATUS% EQU 0 GOTO done
IF %STATUS% NEQ 3 GOTO failed
FINDSTR /C:"Access has been denied" "%TEMP%\kaldor.txt" > NUL || GOTO failed
SET /A TRIES+=1
IF %TRIES% GEQ 12 GOTO failed
TIMEOUT /T 5 /NOBREAK > NUL
GOTO again
:failed
TYPE "%TEMP%\kaldor.txt"
ECHO.
EXIT /B %STATUS%
:done
