# A cross build for Linux with Debian's g++ for the target, included by
# cmake/linux-target.cmake, which sets CMAKE_SYSTEM_PROCESSOR, the GNU triplet
# (KALDOR_GNU_TRIPLET) and Debian's musl triplet (KALDOR_MUSL_TRIPLET) from
# the target's line of packaging/targets. The tests run under the emulator
# that packaging/build-target names.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${KALDOR_GNU_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${KALDOR_GNU_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${KALDOR_GNU_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
