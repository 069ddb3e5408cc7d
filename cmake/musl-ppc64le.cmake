# The kaldor program on musl for 64-bit little-endian POWER (ppc64el), with Debian's
# g++-powerpc64le-linux-gnu and musl-dev:ppc64el.
include(${CMAKE_CURRENT_LIST_DIR}/powerpc64le-linux-gnu.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/musl.cmake)
