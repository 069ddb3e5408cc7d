# IBM Z Linux (s390x), big-endian, with Debian's g++-s390x-linux-gnu.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(KALDOR_GNU_TRIPLET s390x-linux-gnu)
set(KALDOR_MUSL_TRIPLET s390x-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
