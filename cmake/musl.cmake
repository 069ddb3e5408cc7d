# The kaldor program on musl (Debian's musl-dev) with Debian's GCC for the
# target: a static binary with no dynamic loader, whose C library starts in two
# system calls and never touches the heap for what kaldor asks of it. Included
# by the toolchain file of each target, which sets KALDOR_MUSL_TRIPLET, the
# compilers and KALDOR_MUSL_TARGET_FLAGS.
#
# musl-dev's specs file swaps the C headers, the start files and the C
# library for musl's. libstdc++'s own header folders come first, so that the
# header-only parts of the C++ library (std::array, std::string_view,
# std::to_chars) build on musl's C headers; libstdc++ asks the C library for
# __GLIBC_PREREQ, which musl has not. Nothing of libstdc++ is linked: the link
# runs the C driver.
#
# The flags live in the compile and link rules, not in CMAKE_<LANG>_FLAGS_INIT,
# which a CMAKE_CXX_FLAGS on the command line or in a preset replaces: objects
# built against glibc's headers would then link with musl's libc.a and seem to
# work. Configure checks the C library the objects were built on.
set(KALDOR_MUSL_SPECS /usr/lib/${KALDOR_MUSL_TRIPLET}/musl-gcc.specs)
set(KALDOR_EXPECTED_LIBC musl)

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -E -v -x c++ /dev/null
                OUTPUT_QUIET ERROR_VARIABLE _kaldor_search RESULT_VARIABLE _kaldor_result)
if(NOT _kaldor_result EQUAL 0)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not list its header folders")
endif()
string(REGEX REPLACE ".*#include <...> search starts here:\n(.*)\nEnd of search list.*" "\\1"
       _kaldor_search "${_kaldor_search}")
string(REPLACE "\n" ";" _kaldor_search "${_kaldor_search}")
set(_kaldor_cxx_headers "")
foreach(_kaldor_folder IN LISTS _kaldor_search)
  string(STRIP "${_kaldor_folder}" _kaldor_folder)
  if(_kaldor_folder MATCHES "/c\\+\\+/")
    string(APPEND _kaldor_cxx_headers " -isystem ${_kaldor_folder}")
  endif()
endforeach()
if(_kaldor_cxx_headers STREQUAL "")
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} lists no libstdc++ header folder")
endif()

set(_kaldor_musl "-specs=${KALDOR_MUSL_SPECS}")
set(CMAKE_C_COMPILE_OBJECT "<CMAKE_C_COMPILER> ${_kaldor_musl} <DEFINES> <INCLUDES> <FLAGS> -o <OBJECT> -c <SOURCE>")
set(CMAKE_CXX_COMPILE_OBJECT
    "<CMAKE_CXX_COMPILER> ${_kaldor_musl}${_kaldor_cxx_headers} '-D__GLIBC_PREREQ(maj,min)=0' <DEFINES> <INCLUDES> <FLAGS> -o <OBJECT> -c <SOURCE>")
# Code and read-only data in one loadable segment, no read-only remap of the
# data after start-up, the unused sections dropped, no symbols: the fewest
# pages and calls a run costs.
set(_kaldor_link "${CMAKE_C_COMPILER} ${_kaldor_musl} -static -Wl,-z,norelro -Wl,-z,noseparate-code -Wl,--gc-sections -s")
set(CMAKE_C_LINK_EXECUTABLE "${_kaldor_link} <FLAGS> <CMAKE_C_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
set(CMAKE_CXX_LINK_EXECUTABLE "${_kaldor_link} <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
# Sections of their own for what --gc-sections drops.
set(CMAKE_C_FLAGS_INIT "-ffunction-sections -fdata-sections ${KALDOR_MUSL_TARGET_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections ${KALDOR_MUSL_TARGET_FLAGS}")
