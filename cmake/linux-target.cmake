# A Linux target of packaging/targets, named by its Debian architecture in
# KALDOR_TARGET (cmake --toolchain cmake/linux-target.cmake
# -DKALDOR_TARGET=arm64): its processor, Debian's cross compilers for it (none
# for this machine's own) and its musl. With KALDOR_TARGET_MUSL on, the
# kaldor program on that musl (Debian's musl-dev for the target).
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KALDOR_TARGET KALDOR_TARGET_MUSL)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../packaging/targets _kaldor_rows REGEX "^[^#]")
set(KALDOR_MUSL_TRIPLET "")
foreach(_kaldor_row IN LISTS _kaldor_rows)
  string(REGEX REPLACE "[ \t]+" ";" _kaldor_fields "${_kaldor_row}")
  list(GET _kaldor_fields 1 _kaldor_deb)
  if(_kaldor_deb STREQUAL "${KALDOR_TARGET}")
    list(GET _kaldor_fields 0 _kaldor_processor)
    list(GET _kaldor_fields 4 KALDOR_GNU_TRIPLET)
    list(GET _kaldor_fields 7 KALDOR_MUSL_TRIPLET)
  endif()
endforeach()
if(NOT KALDOR_MUSL_TRIPLET)
  message(FATAL_ERROR "KALDOR_TARGET \"${KALDOR_TARGET}\" is no Debian architecture of packaging/targets")
endif()
if(KALDOR_GNU_TRIPLET STREQUAL "-")
  # This machine's own compilers, by the names no other compiler has.
  set(CMAKE_C_COMPILER ${_kaldor_processor}-linux-gnu-gcc)
  set(CMAKE_CXX_COMPILER ${_kaldor_processor}-linux-gnu-g++)
else()
  set(CMAKE_SYSTEM_PROCESSOR ${_kaldor_processor})
  include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
endif()
if(KALDOR_TARGET_MUSL)
  include(${CMAKE_CURRENT_LIST_DIR}/musl.cmake)
endif()
