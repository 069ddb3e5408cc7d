# A cross build for Windows with Debian's mingw-w64, included by each
# target's toolchain file, which sets CMAKE_SYSTEM_PROCESSOR and the triplet
# (KALDOR_MINGW_TRIPLET). The -posix variant has std::thread and std::mutex,
# which the test framework needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${KALDOR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KALDOR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KALDOR_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KALDOR_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Every program links the compiler's runtime in, so that it needs nothing
# beyond KERNEL32 and msvcrt.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
