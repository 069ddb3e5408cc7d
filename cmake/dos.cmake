# KALDOR.EXE, the real-mode MS-DOS program, with Debian's own GCC: -m16 makes
# 386 code that runs in real mode, in one 64 KiB segment (code, data and
# stack), linked by a script of the project's own into an MZ executable. No
# C library is linked: the program's start and its small runtime are its
# own. The C and C++ library headers are the build machine's (the 32-bit
# glibc headers come with Debian's libc6-dev-i386); -m16 predefines their
# Linux macros, so the build names DOS to the shared code as KALDOR_DOS.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_C_COMPILER x86_64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER x86_64-linux-gnu-g++)
set(CMAKE_ASM_COMPILER x86_64-linux-gnu-gcc)
# Configure's checks compile; nothing of theirs can be linked for DOS.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(KALDOR_TARGET_DOS ON)
