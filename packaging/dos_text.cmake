# cmake -DICONV=... -DINPUT=README.md -DOUTPUT=README.TXT -DGUIDES="building;cobol;..." -P dos_text.cmake
# A text as DOS shows it: in code page 437, with CR LF line ends, its links
# to the readme, the changelog and the guides in doc/ turned to the 8.3
# names that they have beside it (doc/reliability.md: RELIABIL.TXT), and the
# readme's manual named as the zip holds it.
# What code page 437 lacks is written out first, so that the text still says
# what it said: a dash or an ellipsis by its ASCII form, a character that a
# sentence is about by its code point. The conversion then takes no stand-in
# of its own: a character missing from this table fails the zip's making.
set(ENV{LC_ALL} C)
file(READ ${INPUT} text)
foreach(pair "—:-" "…:..." "€:U+20AC" "＼:U+FF3C" "＂:U+FF02" "Ж:U+0416")
  string(FIND "${pair}" ":" colon)
  string(SUBSTRING "${pair}" 0 ${colon} character)
  math(EXPR colon "${colon} + 1")
  string(SUBSTRING "${pair}" ${colon} -1 written)
  string(REPLACE "${character}" "${written}" text "${text}")
endforeach()
get_filename_component(name ${OUTPUT} NAME)
set(spelled ${OUTPUT}.utf-8)
file(WRITE ${spelled} "${text}")
execute_process(COMMAND ${ICONV} -f UTF-8 -t CP437 ${spelled}
                OUTPUT_VARIABLE text
                ERROR_VARIABLE failed
                RESULT_VARIABLE status)
file(REMOVE ${spelled})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${INPUT}: a character that code page 437 lacks and dos_text.cmake does not spell out "
                      "for ${name}: ${failed}")
endif()
foreach(guide ${GUIDES})
  string(TOUPPER ${guide} name)
  string(SUBSTRING ${name} 0 8 name)
  string(REPLACE "](doc/${guide}.md" "](${name}.TXT" text "${text}")
  string(REPLACE "](${guide}.md" "](${name}.TXT" text "${text}")
endforeach()
string(REPLACE "](../README.md" "](README.TXT" text "${text}")
# The readme's manual is the text beside it, in the DOS zip and in the
# FreeDOS package's DOC\KALDOR\ alike.
string(REPLACE "Manual: `man kaldor`" "Manual: `KALDOR.TXT`, beside this readme" text "${text}")
string(REPLACE "](CHANGELOG.md" "](CHANGELO.TXT" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
