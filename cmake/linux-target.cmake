# A Linux target of packaging/targets, named by its Debian architecture in
# KALDOR_TARGET (cmake --toolchain cmake/linux-target.cmake
# -DKALDOR_TARGET=arm64): its processor, Debian's cross compilers for it (none
# for this machine's own) and its musl. With KALDOR_TARGET_MUSL on, the
# kaldor program on that musl (Debian's musl-dev for the target).
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KALDOR_TARGET KALDOR_TARGET_MUSL)
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
kaldor_target(linux deb "${KALDOR_TARGET}" _kaldor)
if(NOT _kaldor_FOUND)
  message(FATAL_ERROR "KALDOR_TARGET \"${KALDOR_TARGET}\" is no Debian architecture of packaging/targets")
endif()
set(KALDOR_GNU_TRIPLET ${_kaldor_triplet})
set(KALDOR_MUSL_TRIPLET ${_kaldor_musl})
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
