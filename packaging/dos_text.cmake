# cmake -DICONV=... -DINPUT=README.md -DOUTPUT=README.TXT -DGUIDES="building;cobol;..." -P dos_text.cmake
# A text as DOS shows it: in code page 437, with CR LF line ends, its links
# to the readme, the changelog and the guides in doc/ turned to the 8.3
# names that they have beside it (doc/reliability.md: RELIABIL.TXT), and the
# readme's manual named as the zip holds it. The C
# locale makes iconv's stand-ins for what the code page lacks the same on
# every machine.
set(ENV{LC_ALL} C)
execute_process(COMMAND ${ICONV} -f UTF-8 -t CP437//TRANSLIT ${INPUT}
                OUTPUT_VARIABLE text
                COMMAND_ERROR_IS_FATAL ANY)
foreach(guide ${GUIDES})
  string(TOUPPER ${guide} name)
  string(SUBSTRING ${name} 0 8 name)
  string(REPLACE "](doc/${guide}.md" "](${name}.TXT" text "${text}")
  string(REPLACE "](${guide}.md" "](${name}.TXT" text "${text}")
endforeach()
string(REPLACE "](../README.md" "](README.TXT" text "${text}")
# The readme's manual is the text beside KALDOR.EXE.
string(REPLACE "Manual: `man kaldor`" "Manual: `KALDOR.TXT`, beside `KALDOR.EXE`" text "${text}")
string(REPLACE "](CHANGELOG.md" "](CHANGELO.TXT" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
