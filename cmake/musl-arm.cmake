# The kaldor program on musl for 32-bit Arm with hardware floating point (armhf), with Debian's
# g++-arm-linux-gnueabihf and musl-dev:armhf.
include(${CMAKE_CURRENT_LIST_DIR}/arm-linux-gnueabihf.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/musl.cmake)
