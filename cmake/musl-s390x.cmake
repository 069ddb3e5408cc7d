# The kaldor program on musl for IBM Z (s390x), with Debian's
# g++-s390x-linux-gnu and musl-dev:s390x.
include(${CMAKE_CURRENT_LIST_DIR}/s390x-linux-gnu.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/musl.cmake)
