# The Windows zips, included by packaging/CMakeLists.txt for a Windows build.
kaldor_manual_text(kaldor.txt)
add_custom_target(manual_text ALL DEPENDS ${PROJECT_BINARY_DIR}/kaldor.txt)
install(TARGETS kaldor RUNTIME DESTINATION .)
# The readme as the zip has it: its manual is the text beside kaldor.exe.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
file(READ ${PROJECT_SOURCE_DIR}/README.md _kaldor_readme)
string(REPLACE "Manual: `man kaldor`" "Manual: `kaldor.txt`, beside `kaldor.exe`" _kaldor_readme "${_kaldor_readme}")
file(WRITE ${PROJECT_BINARY_DIR}/zip/README.md "${_kaldor_readme}")
install(FILES ${PROJECT_BINARY_DIR}/zip/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_BINARY_DIR}/kaldor.txt DESTINATION .)
install(FILES ${KALDOR_GUIDES} DESTINATION doc)
install(FILES ${KALDOR_EXAMPLES} DESTINATION examples)
# kaldor.exe is linked without symbols and without a link time: a strip
# here would write the time of the strip into its header.
set(CPACK_STRIP_FILES OFF)
set(CPACK_GENERATOR ZIP)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_SYSTEM_NAME win32)
endif()
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
