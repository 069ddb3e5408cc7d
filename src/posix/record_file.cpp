// The record file through POSIX's own calls. The run installs no signal
// handler, so no call is ever interrupted (EINTR), and none is made again.
#include "record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kaldor {
namespace {

// A regular file or a block device is written at offsets and locked; a
// pipe, a FIFO, a terminal, a socket or another character device keeps no
// position. A folder is none of these: its open says what it is.
FileKind KindOf(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return FileKind::kFile;
  if (S_ISBLK(status.st_mode)) return FileKind::kBlockDevice;
  if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode) || S_ISSOCK(status.st_mode))
    return FileKind::kStream;
  return FileKind::kUnknown;
}

FileIdentity IdentityOf(const struct stat& status) {
  FileIdentity identity;
  identity.known = true;
  identity.terminal = S_ISCHR(status.st_mode);
  identity.positioned = S_ISREG(status.st_mode) || S_ISBLK(status.st_mode);
  identity.device = static_cast<std::uint64_t>(status.st_dev);
  identity.inode = static_cast<std::uint64_t>(status.st_ino);
  return identity;
}

// A pipe, a FIFO or a terminal takes a new record as one plain write of its
// bytes, in order. The open did not wait for a reader; the write waits for
// room, as a write to a pipe does, and a reader that leaves fails it (EPIPE;
// the run ignores SIGPIPE) instead of ending the run.
void PrepareToWriteInOrder(int handle) {
  const int flags = fcntl(handle, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) != 0) (void)fcntl(handle, F_SETFL, flags & ~O_NONBLOCK);
}

}  // namespace

// A name that cannot be looked at is left to the open, which says why.
FileKind LookAtRecordName(const RecordName& filename, FileIdentity* identity) {
  struct stat named {};
  if (stat(filename.text, &named) < 0) return FileKind::kUnknown;
  *identity = IdentityOf(named);
  return KindOf(named);
}

RecordFile OpenRecordFile(const RecordName& filename, OpenMode mode, OpenFailure* failure) {
  RecordFile file;
  file.mode = mode;
  // Never O_TRUNC: the old record stays until the new one is written over
  // it. O_NONBLOCK makes a FIFO with no reader fail with ENXIO instead of
  // waiting for one; a regular file and a device write as they always do.
  // O_NOCTTY: a terminal opened here never becomes the process's own.
  // Ordinary attributes: 0666 less the umask.
  const int flags =
      (mode == OpenMode::kCreate ? O_WRONLY | O_CREAT : O_RDWR) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // openat rather than open, which musl follows with an fcntl for kernels
  // that ignore O_CLOEXEC.
  const int handle = openat(AT_FDCWD, filename.text, flags, 0666);
  if (handle < 0) {
    *failure = ClassifyOpenError(errno);
    return file;
  }
  // What was opened says what it is, whatever the name has come to mean
  // since a look at it: a file that cannot say, or how long, is not written.
  struct stat opened {};
  if (fstat(handle, &opened) < 0) {
    *failure = ClassifyOpenError(errno);
    (void)close(handle);
    return file;
  }
  file.handle = handle;
  file.kind = KindOf(opened);
  file.size = static_cast<FileOffset>(opened.st_size);
  file.identity = IdentityOf(opened);
  if (file.kind == FileKind::kStream) PrepareToWriteInOrder(handle);
  return file;
}

// POSIX record locks (F_SETLK), the kind that COBOL runtimes, lockf(3) and
// most programs take, and that NFS carries to other machines. They belong to
// the process and go when it closes any descriptor of the file: this one
// opens it once, and keeps the lock until its close. A lock that conflicts
// fails with EACCES or EAGAIN; any other failure (ENOLCK from a file system
// without locks, EINVAL or EOPNOTSUPP from some network and FUSE file
// systems) means that nobody can lock the file there, and the run writes as
// it would without locks.
LockResult LockRecordBytes(const RecordFile& file, FileOffset offset, FileOffset length) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  if (fcntl(file.handle, F_SETLK, &lock) == 0) return LockResult::kLocked;
  return errno == EACCES || errno == EAGAIN ? LockResult::kHeld : LockResult::kUnavailable;
}

bool WriteRecordBytes(const RecordFile& file, FileOffset offset, const char* bytes, std::size_t count) {
  const bool positioned = file.kind != FileKind::kStream;
  while (count > 0) {
    const ssize_t written = positioned ? pwrite(file.handle, bytes, count, static_cast<off_t>(offset))
                                       : write(file.handle, bytes, count);
    if (written <= 0) return false;
    bytes += written;
    offset += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

bool CutRecordFile(const RecordFile& file, FileOffset length) {
  return ftruncate(file.handle, static_cast<off_t>(length)) == 0;
}

// The descriptor is gone even when close fails, so it is never retried; an
// interrupted close has released it too, after the writes had handed every
// byte to the system: that is a close, as musl itself reports it.
bool CloseRecordFile(const RecordFile& file) { return close(file.handle) == 0 || errno == EINTR; }

FileIdentity IdentityOfOutput(std::FILE* out) {
  struct stat output {};
  if (fstat(fileno(out), &output) < 0) return {};
  return IdentityOf(output);
}

FileIdentity IdentityOfName(const RecordName& filename) {
  struct stat named {};
  if (stat(filename.text, &named) == 0) return IdentityOf(named);
  FileIdentity unknown;
  unknown.unseen = errno == EACCES || errno == EPERM;
  return unknown;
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
