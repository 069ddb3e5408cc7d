/* The floor of starting a process: no C library, one system call, exit. */
#include "no_libc.h"

void _start(void) { Exit(0); }
