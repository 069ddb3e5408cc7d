// The record file through the mingw-w64 runtime's low-level I/O. The file is
// opened in binary mode: the record's bytes are never translated, so a line
// feed in a value stays one byte. It is opened by the UTF-16 name that
// Windows handed over, so a name opens whatever its letters, the console's
// code page and the ANSI code page alike.
#include "record_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "windows/code_page.h"
#include "windows/pipe_name.h"

namespace kaldor {
namespace {

// The system's handle behind the C runtime's, which hands it over as an integer.
HANDLE SystemHandle(int handle) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(handle));  // NOLINT(performance-no-int-to-ptr)
}

// Whether `name` opens as a device, as the console (CON), which refuses to
// be opened for reading and writing at once, does. Opened for no access.
bool IsDevice(const wchar_t* name) {
  HANDLE device = CreateFileW(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) return false;
  const bool is_device = GetFileType(device) != FILE_TYPE_DISK;
  CloseHandle(device);
  return is_device;
}

// The name as Windows handed it over; one that the run did not get from the
// command line is read in the console's code page. Null when it is no text
// of that code page.
const wchar_t* WideName(const RecordName& filename) {
  static wchar_t converted[32768];
  if (filename.system != nullptr) return filename.system;
  return FromCodePage(filename.text, ConsoleCodePage(), converted, sizeof converted / sizeof converted[0])
             ? converted
             : nullptr;
}

}  // namespace

// A named pipe is known by its name: an open would connect to its server.
FileKind LookAtRecordName(const RecordName& filename, FileIdentity* /*identity*/) {
  const wchar_t* name = WideName(filename);
  return name != nullptr && IsPipeName(name) ? FileKind::kStream : FileKind::kUnknown;
}

RecordFile OpenRecordFile(const RecordName& filename, OpenMode mode, OpenFailure* failure) {
  RecordFile file;
  file.mode = mode;
  const wchar_t* name = WideName(filename);
  if (name == nullptr) {
    *failure = OpenFailure::kOther;
    return file;
  }
  // Never _O_TRUNC: the old record stays until the new one is written over it.
  const int flags = mode == OpenMode::kCreate ? _O_WRONLY | _O_CREAT : _O_RDWR;
  // Ordinary attributes: readable and writable, not read-only.
  const int handle = _wopen(name, flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (handle < 0) {
    // The console refuses to be opened for reading and writing at once, as
    // an update opens it: a device, known by an open for no access (a
    // missing file is none). A create opens a device for writing alone.
    const int error = errno;
    *failure = ClassifyOpenError(error);
    if (mode == OpenMode::kUpdate && error != ENOENT && IsDevice(name)) file.kind = FileKind::kStream;
    return file;
  }
  file.handle = handle;
  // A disk file keeps a position; a pipe, the console or another device
  // does not. Only a create is ever cut, so only its open asks how long the
  // file is.
  const bool disk = GetFileType(SystemHandle(handle)) == FILE_TYPE_DISK;
  file.kind = disk ? FileKind::kFile : FileKind::kStream;
  struct _stati64 status {};
  if (disk && mode == OpenMode::kCreate && _fstati64(handle, &status) == 0 &&
      (status.st_mode & _S_IFMT) == _S_IFREG)
    file.size = status.st_size;
  return file;
}

// A byte-range lock of the system's, which every other program's reads and
// writes of those bytes also obey. Another program's lock on any of them
// fails with ERROR_LOCK_VIOLATION; a device, a pipe or a file system that
// takes no lock fails otherwise, and is written as ever.
LockResult LockRecordBytes(const RecordFile& file, FileOffset offset, FileOffset length) {
  HANDLE system = SystemHandle(file.handle);
  const auto bytes = static_cast<std::uint64_t>(length == kUnbounded ? -1 : length);
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  if (LockFileEx(system, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, static_cast<DWORD>(bytes),
                 static_cast<DWORD>(bytes >> 32), &at))
    return LockResult::kLocked;
  return GetLastError() == ERROR_LOCK_VIOLATION ? LockResult::kHeld : LockResult::kUnavailable;
}

bool WriteRecordBytes(const RecordFile& file, FileOffset offset, const char* bytes, std::size_t count) {
  // A pipe or the console keeps no position: the bytes go in order.
  if (file.kind != FileKind::kStream && _lseeki64(file.handle, offset, SEEK_SET) != offset) return false;
  while (count > 0) {
    const unsigned int chunk = count > INT_MAX ? INT_MAX : static_cast<unsigned int>(count);
    const int written = _write(file.handle, bytes, chunk);
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

bool CutRecordFile(const RecordFile& file, FileOffset length) { return _chsize_s(file.handle, length) == 0; }

bool CloseRecordFile(const RecordFile& file) { return _close(file.handle) == 0; }

// Windows would tell by the two files' IDs, at the cost of a call on every
// run, and has no /dev/stdout that names standard output: a message goes to
// standard output whatever it is.
FileIdentity IdentityOfOutput(std::FILE* /*out*/) { return {}; }
FileIdentity IdentityOfName(const RecordName& /*filename*/) { return {}; }

// The C runtime reports a sharing or lock violation, a read-only file and a
// folder's name all as a refused access.
OpenFailure ClassifyOpenError(int error_number) {
  switch (error_number) {
    case ENOENT:
      return OpenFailure::kNotFound;
    case EACCES:
      return OpenFailure::kAccessDenied;
    default:
      return OpenFailure::kOther;
  }
}

}  // namespace kaldor
