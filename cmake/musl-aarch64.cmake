# The kaldor program on musl for aarch64 (arm64), with Debian's
# g++-aarch64-linux-gnu and musl-dev:arm64.
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/musl.cmake)
