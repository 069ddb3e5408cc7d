# kaldor-VERSION-dos.zip: KALDOR.EXE, the manual as DOS text (KALDOR.TXT),
# the readme, the changelog, the guides and the licence, all in code page
# 437 with CR LF line ends and 8.3 names, at the zip's top, and the examples
# that DOS runs.
find_program(ICONV iconv REQUIRED)
kaldor_manual_text(KALDOR.TXT)
set(_kaldor_dos_texts ${PROJECT_BINARY_DIR}/KALDOR.TXT)
set(_kaldor_dos_pairs README.md:README.TXT CHANGELOG.md:CHANGELO.TXT LICENSE:LICENSE.TXT)
foreach(guide ${KALDOR_GUIDE_NAMES})
  string(TOUPPER ${guide} name)
  string(SUBSTRING ${name} 0 8 name)
  list(APPEND _kaldor_dos_pairs doc/${guide}.md:${name}.TXT)
endforeach()
foreach(pair ${_kaldor_dos_pairs})
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 input)
  list(GET pair 1 output)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${output}
    COMMAND ${CMAKE_COMMAND} -DICONV=${ICONV} -DINPUT=${PROJECT_SOURCE_DIR}/${input}
            -DOUTPUT=${PROJECT_BINARY_DIR}/${output} "-DGUIDES=${KALDOR_GUIDE_NAMES}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/dos_text.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/${input} dos_text.cmake
    VERBATIM)
  list(APPEND _kaldor_dos_texts ${PROJECT_BINARY_DIR}/${output})
endforeach()
add_custom_target(dos_texts ALL DEPENDS ${_kaldor_dos_texts})
install(TARGETS kaldor_dos RUNTIME DESTINATION .)
install(FILES ${_kaldor_dos_texts} DESTINATION .)
# The examples that DOS runs, the batch jobs and the COBOL program, not the
# shell jobs; 8.3 names, in capitals.
foreach(example ${KALDOR_EXAMPLES})
  get_filename_component(name ${example} NAME)
  if(name MATCHES "\\.sh$")
    continue()
  endif()
  string(TOUPPER ${name} name)
  install(FILES ${example} DESTINATION EXAMPLES RENAME ${name})
endforeach()
set(CPACK_STRIP_FILES OFF)
set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME dos)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
