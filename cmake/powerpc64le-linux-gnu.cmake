# 64-bit little-endian POWER Linux (ppc64el), with Debian's g++-powerpc64le-linux-gnu.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(KALDOR_GNU_TRIPLET powerpc64le-linux-gnu)
set(KALDOR_MUSL_TRIPLET powerpc64le-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
