# The kaldor program on musl for aarch64 (arm64), with Debian's
# g++-aarch64-linux-gnu and musl-dev:arm64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KALDOR_MUSL_TRIPLET aarch64-linux-musl)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
include(${CMAKE_CURRENT_LIST_DIR}/musl.cmake)
