# cmake -DGROFF=... -DMANUAL=kaldor.1 -DOUTPUT=kaldor.txt -P manual_text.cmake
# The manual page as plain text with Windows line ends.
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${MANUAL}
                OUTPUT_VARIABLE text
                COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
