# 64-bit Arm Linux (arm64), with Debian's g++-aarch64-linux-gnu.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KALDOR_GNU_TRIPLET aarch64-linux-gnu)
set(KALDOR_MUSL_TRIPLET aarch64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
