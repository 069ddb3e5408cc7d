# The kaldor program on musl for x86_64 (amd64).
set(KALDOR_MUSL_TRIPLET x86_64-linux-musl)
set(CMAKE_C_COMPILER x86_64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER x86_64-linux-gnu-g++)
# Data larger than a page (the output buffer, untouched by a run that prints
# nothing) in the large-data section after the C library's, so that all of
# the data a run writes shares one page.
set(KALDOR_MUSL_TARGET_FLAGS "-mcmodel=medium -mlarge-data-threshold=4096")
include(${CMAKE_CURRENT_LIST_DIR}/musl.cmake)
