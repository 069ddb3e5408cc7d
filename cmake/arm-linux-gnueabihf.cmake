# 32-bit Arm Linux with hardware floating point (armhf), with Debian's g++-arm-linux-gnueabihf.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(KALDOR_GNU_TRIPLET arm-linux-gnueabihf)
set(KALDOR_MUSL_TRIPLET arm-linux-musleabihf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
