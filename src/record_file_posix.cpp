#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

#include "record_file.h"

namespace kaldor {

int OpenRecordFile(const char* filename, OpenMode mode, OpenFailure* failure) {
  const int flags = mode == OpenMode::kCreate ? O_WRONLY | O_CREAT | O_TRUNC : O_RDWR;
  int handle = -1;
  do {
    // Ordinary attributes: 0666 less the umask. openat rather than open,
    // which musl follows with an fcntl for kernels that ignore O_CLOEXEC.
    handle = openat(AT_FDCWD, filename, flags | O_CLOEXEC, 0666);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) *failure = ClassifyOpenError(errno);
  return handle;
}

bool WriteRecordBytes(int handle, std::int64_t offset, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = pwrite(handle, bytes, count, static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) return false;
    bytes += written;
    offset += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

bool CloseRecordFile(int handle) {
  // The descriptor is gone even when close fails, so it is never retried.
  return close(handle) == 0;
}

OpenFailure ClassifyOpenError(int error_number) {
  switch (error_number) {
    case ENOENT:
      return OpenFailure::kNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:  // a busy file: the nearest thing to a sharing violation
      return OpenFailure::kAccessDenied;
    default:
      return OpenFailure::kOther;
  }
}

}  // namespace kaldor
