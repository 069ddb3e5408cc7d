#include "record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace kaldor {
namespace {

// The one file open: whether it was opened for a new record, which a file
// that keeps no position still takes, and what it is (its type, size and
// identity), as the descriptor that was opened says.
bool opened_for_create = false;
struct stat opened {};

// A regular file or a block device is written at offsets and locked; a
// pipe, a FIFO, a terminal or another character device takes a new record
// in order and no lock.
bool KeepsPosition(const struct stat& status) { return S_ISREG(status.st_mode) || S_ISBLK(status.st_mode); }

// Whether `status` is of something with no position to write a field at,
// which an update refuses.
bool HasNoPosition(const struct stat& status) {
  return S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode) || S_ISSOCK(status.st_mode);
}

int StatusOf(int handle, struct stat* status) {
  int result = 0;
  do {
    result = fstat(handle, status);
  } while (result < 0 && errno == EINTR);
  return result;
}

// A pipe, a FIFO or a terminal keeps no position: it takes a new record as
// one plain write of its bytes, in order. The open did not wait for a
// reader; the write waits for room, as a write to a pipe does, and a reader
// that leaves fails it (EPIPE) instead of ending the run.
void PrepareToWriteInOrder(int handle) {
  const int flags = fcntl(handle, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) != 0) (void)fcntl(handle, F_SETFL, flags & ~O_NONBLOCK);
  (void)std::signal(SIGPIPE, SIG_IGN);
}

// Opens `name` with `flags`, again where a signal broke in: openat rather
// than open, which musl follows with an fcntl for kernels that ignore
// O_CLOEXEC.
int RetryOpen(const char* name, int flags) {
  int handle = -1;
  do {
    handle = openat(AT_FDCWD, name, flags, 0666);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

// Ends an open that failed: `*failure` says why.
int Refuse(OpenFailure why, OpenFailure* failure) {
  *failure = why;
  return -1;
}

// Whether the file behind `a` is the one behind `b`.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_mode != 0 && b.st_mode != 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

int OpenRecordFile(const char* filename, OpenMode mode, OpenFailure* failure) {
  opened_for_create = mode == OpenMode::kCreate;
  opened = {};
  // Never O_TRUNC: the old record stays until the new one is written over
  // it. O_NONBLOCK makes a FIFO with no reader fail with ENXIO instead of
  // waiting for one; a regular file and a device write as they always do.
  // O_NOCTTY: a terminal opened here never becomes the process's own.
  const int flags =
      (mode == OpenMode::kCreate ? O_WRONLY | O_CREAT : O_RDWR) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // An update looks at the name before it opens it: a FIFO opened for
  // reading and writing would let a program waiting on its other end go on,
  // to find nothing, and a device has nowhere to write a field at. Such a
  // name is refused unopened. A name that cannot be looked at is left to the
  // open, which says why.
  if (mode == OpenMode::kUpdate) {
    struct stat named {};
    int looked = 0;
    do {
      looked = stat(filename, &named);
    } while (looked < 0 && errno == EINTR);
    if (looked == 0 && HasNoPosition(named)) {
      opened = named;  // a refused update still knows what it looked at
      return Refuse(OpenFailure::kNoPosition, failure);
    }
  }
  // Ordinary attributes: 0666 less the umask.
  const int handle = RetryOpen(filename, flags);
  if (handle < 0) return Refuse(ClassifyOpenError(errno), failure);
  // What was opened says what it is, whatever the name has come to mean
  // since the look: a file that cannot say, or how long, is not written, and
  // an update of a file that keeps no position is refused. (A FIFO that took
  // the name's place between the look and the open has been opened by then.)
  if (StatusOf(handle, &opened) < 0) {
    const int error = errno;
    (void)close(handle);
    opened = {};
    return Refuse(ClassifyOpenError(error), failure);
  }
  if (mode == OpenMode::kUpdate && !KeepsPosition(opened)) {
    (void)close(handle);
    return Refuse(OpenFailure::kNoPosition, failure);
  }
  if (!KeepsPosition(opened)) PrepareToWriteInOrder(handle);
  return handle;
}

// POSIX record locks (F_SETLK), the kind that COBOL runtimes, lockf(3) and
// most programs take, and that NFS carries to other machines. They belong to
// the process and go when it closes any descriptor of the file: this one
// opens it once, and keeps the lock until its close. A lock that conflicts
// fails with EACCES or EAGAIN; any other failure (ENOLCK from a file system
// without locks, EINVAL or EOPNOTSUPP from some network and FUSE file
// systems) means that nobody can lock the file there, and the run writes as
// it would without locks.
LockResult LockRecordBytes(int handle, std::int64_t offset, std::int64_t length) {
  if (!KeepsPosition(opened)) return LockResult::kUnavailable;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  int result = 0;
  do {
    result = fcntl(handle, F_SETLK, &lock);
  } while (result < 0 && errno == EINTR);
  if (result == 0) return LockResult::kLocked;
  return errno == EACCES || errno == EAGAIN ? LockResult::kHeld : LockResult::kUnavailable;
}

bool WriteRecordBytes(int handle, std::int64_t offset, const char* bytes, std::size_t count) {
  // No position: a new record goes in whole and in order; an update has no
  // place to write its fields at.
  const bool positioned = KeepsPosition(opened);
  if (!positioned && (!opened_for_create || offset != 0)) return false;
  while (count > 0) {
    const ssize_t written =
        positioned ? pwrite(handle, bytes, count, static_cast<off_t>(offset)) : write(handle, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) return false;
    bytes += written;
    offset += written;
    count -= static_cast<std::size_t>(written);
    if (positioned && offset > opened.st_size) opened.st_size = static_cast<off_t>(offset);
  }
  return true;
}

// The file's size is known from its open and the writes since.
bool CutRecordFile(int handle, std::int64_t length) {
  if (!S_ISREG(opened.st_mode) || opened.st_size <= length) return true;
  int result = 0;
  do {
    result = ftruncate(handle, static_cast<off_t>(length));
  } while (result < 0 && errno == EINTR);
  if (result != 0) return false;
  opened.st_size = static_cast<off_t>(length);
  return true;
}

bool CloseRecordFile(int handle) {
  // The descriptor is gone even when close fails, so it is never retried.
  // An interrupted close has released it too, after the writes had handed
  // every byte to the system: that is a close, as musl itself reports it.
  return close(handle) == 0 || errno == EINTR;
}

// A terminal is read by a person, never taken for a record: a message there
// always goes out. Anything else is the record file when it is the file the
// run opened or looked at, or the file that the name names now (a run that
// failed before its open, or whose open was refused).
bool WritesIntoRecordFile(std::FILE* out, const char* filename) {
  struct stat output {};
  if (StatusOf(fileno(out), &output) < 0 || S_ISCHR(output.st_mode)) return false;
  if (SameFile(output, opened)) return true;
  struct stat named {};
  return filename != nullptr && stat(filename, &named) == 0 && SameFile(output, named);
}

OpenFailure ClassifyOpenError(int error_number) {
  switch (error_number) {
    case ENOENT:
      return OpenFailure::kNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:  // a busy file: the nearest thing to a sharing violation
    case EAGAIN:   // a file another program holds a lease on
      return OpenFailure::kAccessDenied;
    default:
      return OpenFailure::kOther;
  }
}

}  // namespace kaldor
