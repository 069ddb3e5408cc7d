# Included from the top: the kaldor program users get, KALDOR_BUILT_PROGRAM
# (the file) made by KALDOR_PROGRAM_TARGET, with KALDOR_PROGRAM_LIBC and
# KALDOR_LINKED_STATIC saying how; on Linux on musl in a nested build of its
# own (in musl/), since the test framework cannot be built on musl; and with
# KALDOR_WITH_DOS, KALDOR.EXE and its unoptimized twin in nested builds of
# the DOS toolchain.
set(KALDOR_LINKED_STATIC OFF)
# The musl build is of this build's line of packaging/targets, which the
# toolchain file of a cross build has read (cmake/linux-target.cmake) and a
# native build finds as the Linux line built with this machine's own
# compilers, with Debian's musl-dev for it (musl-dev:arm64 for arm64, and so
# on). A processor is no key: armhf and armel share one.
if(NOT KALDOR_TARGET AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  include(${PROJECT_SOURCE_DIR}/cmake/targets.cmake)
  kaldor_target(linux triplet - _kaldor)
  if(_kaldor_FOUND)
    set(KALDOR_TARGET ${_kaldor_deb})
    set(KALDOR_MUSL_TRIPLET ${_kaldor_musl})
  endif()
endif()
set(KALDOR_MUSL_TOOLCHAIN ${PROJECT_SOURCE_DIR}/cmake/linux-target.cmake)
# A build of these sources of its own beside this one, in `binary_dir` with
# the toolchain file `toolchain`, its programs in `output`: the shipped
# kaldor on musl, and KALDOR.EXE. ARGS are more cache settings; BYPRODUCT is
# the file it makes, for the build tool.
include(ExternalProject)
function(kaldor_nested_build name binary_dir toolchain output)
  cmake_parse_arguments(PARSE_ARGV 4 nested "" "BYPRODUCT" "ARGS")
  set(byproducts)
  if(nested_BYPRODUCT)
    set(byproducts BUILD_BYPRODUCTS ${nested_BYPRODUCT})
  endif()
  ExternalProject_Add(${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${binary_dir}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${toolchain} -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${output}
               -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
               -DKALDOR_VERSION_SUFFIX=${KALDOR_VERSION_SUFFIX} ${nested_ARGS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    ${byproducts})
endfunction()

set(KALDOR_MUSL_START_FILE /usr/lib/${KALDOR_MUSL_TRIPLET}/rcrt1.o)
if(KALDOR_MUSL AND KALDOR_STATIC AND NOT KALDOR_PROGRAM_ONLY AND CMAKE_BUILD_TYPE STREQUAL "Release"
   AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND KALDOR_TARGET AND KALDOR_MUSL_TRIPLET
   AND KALDOR_ON_GLIBC AND EXISTS ${KALDOR_MUSL_START_FILE})
  # The program users get is built on musl, in a build of its own beside this
  # one; the tests stay on this build's C library, since the test framework
  # cannot be built on musl, and run exactly that program.
  # No byproduct: the program's file has the target's own name, which Ninja
  # would take for two rules making one file.
  kaldor_nested_build(kaldor_on_musl ${PROJECT_BINARY_DIR}/musl ${KALDOR_MUSL_TOOLCHAIN} ${PROJECT_BINARY_DIR}
                      ARGS -DKALDOR_PROGRAM_ONLY=ON -DKALDOR_TARGET=${KALDOR_TARGET} -DKALDOR_TARGET_MUSL=ON)
  set(KALDOR_BUILT_PROGRAM ${PROJECT_BINARY_DIR}/kaldor)
  set(KALDOR_PROGRAM_TARGET kaldor_on_musl)
  set(KALDOR_PROGRAM_LIBC musl)
  set(KALDOR_LINKED_STATIC ON)
  message(STATUS "kaldor is built on musl (in musl/), its tests on ${KALDOR_LIBC}")
else()
  add_executable(kaldor ${PROJECT_SOURCE_DIR}/src/main.cpp)
  target_compile_options(kaldor PRIVATE ${KALDOR_TOOL_OPTIONS})
  target_link_libraries(kaldor PRIVATE kaldor_layer)
  # The C driver links no C++ library: anything of it the tool used would
  # fail to link.
  set_target_properties(kaldor PROPERTIES LINKER_LANGUAGE C)
  if(MINGW)
    # The wmain entry point; no link time in the
    # header, so that every build of one source is the same file; and in a
    # Release build no symbols, stripped by the linker (a strip afterwards
    # would write its own time into the header).
    target_link_options(kaldor PRIVATE -municode -Wl,--no-insert-timestamp $<$<CONFIG:Release>:-s>)
  endif()
  # A static binary starts with no dynamic loader to run: most of what a run
  # costs beyond the kernel's own work.
  if(KALDOR_EXPECTED_LIBC STREQUAL "musl")
    # The musl toolchain links a static PIE by itself; a -static here would
    # make it a program at a fixed address again.
    set(KALDOR_LINKED_STATIC ON)
  elseif(KALDOR_STATIC AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT APPLE)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -static KALDOR_CAN_LINK_STATIC)
    if(KALDOR_CAN_LINK_STATIC)
      target_link_options(kaldor PRIVATE -static)
      set(KALDOR_LINKED_STATIC ON)
    endif()
  endif()
  set(KALDOR_BUILT_PROGRAM $<TARGET_FILE:kaldor>)
  set(KALDOR_PROGRAM_TARGET kaldor)
  set(KALDOR_PROGRAM_LIBC ${KALDOR_LIBC})
  if(KALDOR_LINKED_STATIC)
    message(STATUS "kaldor is built on ${KALDOR_LIBC}, statically linked")
  else()
    message(STATUS "kaldor is built on ${KALDOR_LIBC}, dynamically linked")
  endif()
endif()

# KALDOR.EXE for MS-DOS, in a build of its own beside this one (in dos/), for
# the tests that run it under DOSBox beside this build's kaldor.
if(KALDOR_WITH_DOS)
  kaldor_nested_build(dos_program ${PROJECT_BINARY_DIR}/dos ${PROJECT_SOURCE_DIR}/cmake/dos.cmake
                      ${PROJECT_BINARY_DIR} BYPRODUCT ${PROJECT_BINARY_DIR}/KALDOR.EXE)
  # The same sources unoptimized, for the tests alone.
  kaldor_nested_build(dos_program_unoptimized ${PROJECT_BINARY_DIR}/dos-O0 ${PROJECT_SOURCE_DIR}/cmake/dos.cmake
                      ${PROJECT_BINARY_DIR}/dos-O0 BYPRODUCT ${PROJECT_BINARY_DIR}/dos-O0/KALDOR.EXE
                      ARGS -DKALDOR_DOS_OPTIMIZATION=-O0)
endif()

