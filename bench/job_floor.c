/* The floor of the typical update: no C library, and exactly the system
   calls its job needs: ignore the file size signal, open the record file,
   lock the 101 bytes of fields 1 to 5 at offset 0 for writing, write them in
   one positioned write, close, exit. */
#include "no_libc.h"

#define AT_FDCWD_ (-100)
#define O_RDWR_ 2
#define O_NONBLOCK_ 04000
#define SIGXFSZ_ 25
#define F_SETLK_ 6
#define F_WRLCK_ 1

/* The kernel's own layout of a record lock on a 64-bit machine. */
struct Lock {
  short type, whence;
  long start, length;
  int pid;
};

/* The kernel's own layout: handler, flags, restorer, mask. */
static const unsigned long kIgnore[4] = {1 /* SIG_IGN */, 0, 0, 0};

static const char kFields[] =
    "SMITH                         "           /* 1: 30 bytes */
    "JONES               "                     /* 2: 20 */
    "04-07-91"                                 /* 3: 8 */
    "MAIN STREET                             " /* 4: 40 */
    "ABC";                                     /* 5: 3 */
_Static_assert(sizeof kFields - 1 == 101, "fields 1 to 5 take 101 bytes");

void _start(void) {
  Call(kSigAction, SIGXFSZ_, (long)kIgnore, 0, sizeof kIgnore[3]);
  const long handle = Call(kOpenAt, AT_FDCWD_, (long)"REC.DAT", O_RDWR_ | O_NONBLOCK_, 0);
  if (handle < 0) Exit(3);
  static const struct Lock lock = {F_WRLCK_, 0 /* SEEK_SET */, 0, sizeof kFields - 1, 0};
  if (Call(kFcntl, handle, F_SETLK_, (long)&lock, 0) != 0) Exit(3);
  if (Call(kPwrite, handle, (long)kFields, sizeof kFields - 1, 0) != sizeof kFields - 1) Exit(5);
  if (Call(kClose, handle, 0, 0, 0) != 0) Exit(5);
  Exit(0);
}
