# cmake -DICONV=... -DINPUT=README.md -DOUTPUT=README.TXT -P dos_text.cmake
# A text as DOS shows it: in code page 437, with CR LF line ends. The C
# locale makes iconv's stand-ins for what the code page lacks the same on
# every machine.
set(ENV{LC_ALL} C)
execute_process(COMMAND ${ICONV} -f UTF-8 -t CP437//TRANSLIT ${INPUT}
                OUTPUT_VARIABLE text
                COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
