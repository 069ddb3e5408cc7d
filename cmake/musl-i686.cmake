# The kaldor program on musl for 32-bit x86 (i386), with Debian's
# g++-i686-linux-gnu and musl-dev:i386.
include(${CMAKE_CURRENT_LIST_DIR}/i686-linux-gnu.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/musl.cmake)
