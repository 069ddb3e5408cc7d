# The kaldor program on musl for x86_64 (amd64).
set(KALDOR_MUSL_TRIPLET x86_64-linux-musl)
set(CMAKE_C_COMPILER x86_64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER x86_64-linux-gnu-g++)
include(${CMAKE_CURRENT_LIST_DIR}/musl.cmake)
