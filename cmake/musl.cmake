# The kaldor program on musl (Debian's musl-dev) with Debian's GCC for the
# target: a static binary with no dynamic loader, whose C library starts in two
# system calls and never touches the heap for what kaldor asks of it. Included
# by the toolchain file of each target, which sets KALDOR_MUSL_TRIPLET and the
# compilers.
#
# A specs file of the project's own swaps the C headers, the start files and
# the C library for musl-dev's, and links a static PIE: Debian's own specs
# file names musl's dynamic loader and Scrt1.o, with which -static-pie gives
# a dynamic PIE that needs the loader, or a program that crashes at start.
# libstdc++'s own header folders come first, so that the header-only parts
# of the C++ library (std::array, std::string_view, std::initializer_list) build on
# musl's C headers; libstdc++ asks the C library for __GLIBC_PREREQ, which
# musl has not. Nothing of libstdc++ is linked: the link runs the C driver.
#
# The flags live in the compile and link rules, not in CMAKE_<LANG>_FLAGS_INIT,
# which a CMAKE_CXX_FLAGS on the command line or in a preset replaces: objects
# built against glibc's headers would then link with musl's libc.a and seem to
# work. Configure checks the C library the objects were built on.
set(KALDOR_MUSL_INCLUDE /usr/include/${KALDOR_MUSL_TRIPLET})
set(KALDOR_MUSL_LIB /usr/lib/${KALDOR_MUSL_TRIPLET})
if(NOT EXISTS ${KALDOR_MUSL_LIB}/rcrt1.o OR NOT EXISTS ${KALDOR_MUSL_INCLUDE}/stdio.h)
  message(FATAL_ERROR "musl for ${KALDOR_MUSL_TRIPLET} is not installed (Debian's musl-dev for the target)")
endif()
set(KALDOR_MUSL_SPECS ${CMAKE_BINARY_DIR}/musl-static-pie.specs)
configure_file(${CMAKE_CURRENT_LIST_DIR}/musl-static-pie.specs.in ${KALDOR_MUSL_SPECS} @ONLY)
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
# A static PIE: loaded at a random address, it relocates itself in about
# 1,300 instructions and no system call. Code and read-only data in one
# loadable segment, no read-only remap of the data after start-up (musl never
# applies one in a static program: the header would cost a page fault and
# protect nothing), the unused sections dropped, no symbols: the fewest pages
# and calls a run costs. __stack_chk_fail stays visible, at no cost in bytes
# that matter, so that scanners see the stack protector.
set(_kaldor_link "${CMAKE_C_COMPILER} ${_kaldor_musl} -static-pie -Wl,-z,norelro -Wl,-z,noseparate-code \
-Wl,--gc-sections -Wl,--export-dynamic-symbol=__stack_chk_fail -s")
set(CMAKE_C_LINK_EXECUTABLE "${_kaldor_link} <FLAGS> <CMAKE_C_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
set(CMAKE_CXX_LINK_EXECUTABLE "${_kaldor_link} <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
# Sections of their own for what --gc-sections drops; position-independent
# code; a canary in every function with an array or an address taken, and
# stack probes that a huge frame cannot jump over.
set(_kaldor_flags "-ffunction-sections -fdata-sections -fPIE -fstack-protector-strong -fstack-clash-protection")
set(CMAKE_C_FLAGS_INIT "${_kaldor_flags}")
set(CMAKE_CXX_FLAGS_INIT "${_kaldor_flags}")
