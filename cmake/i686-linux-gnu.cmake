# 32-bit x86 Linux (i386), with Debian's g++-i686-linux-gnu.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KALDOR_GNU_TRIPLET i686-linux-gnu)
set(KALDOR_MUSL_TRIPLET i386-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
