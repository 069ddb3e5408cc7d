// The record file through the C runtime's low-level I/O, which both MinGW and
// MSVC provide. The file is opened in binary mode: the record's bytes are
// never translated, so a line feed in a value stays one byte. Its name comes
// in the console's code page and is opened by its UTF-16 form, so a name
// with a letter that the ANSI code page lacks opens too.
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

namespace kaldor {
namespace {

// The one file open: whether it was opened for a new record, which a file
// that keeps no position still takes, and whether it keeps one (a disk
// file: not a pipe, the console or another device).
bool opened_for_create = false;
bool keeps_position = true;

// The system's handle behind the C runtime's, which hands it over as an integer.
HANDLE SystemHandle(int handle) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(handle));  // NOLINT(performance-no-int-to-ptr)
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Whether the `length` characters at `part` are `word` (in lower case), in
// either case.
bool IsWord(const wchar_t* part, int length, const wchar_t* word) {
  for (int i = 0; i < length; ++i, ++word) {
    const wchar_t c =
        part[i] >= L'A' && part[i] <= L'Z' ? static_cast<wchar_t>(part[i] + (L'a' - L'A')) : part[i];
    if (*word == L'\0' || c != *word) return false;
  }
  return *word == L'\0';
}

// The components of a name, each run of separators one separator. Past the
// device or server that comes first, `.` stays where it is and `..` goes
// back one, unless the name is `literal` (Windows resolves neither in a
// \\?\ or \??\ name).
struct Components {
  static constexpr int kMost = 8;
  const wchar_t* part[kMost] = {};
  int length[kMost] = {};
  int count = 0;

  Components(const wchar_t* p, bool literal) {
    for (;;) {
      while (IsSeparator(*p)) ++p;
      if (*p == L'\0' || count == kMost) return;
      const wchar_t* start = p;
      while (*p != L'\0' && !IsSeparator(*p)) ++p;
      const int n = static_cast<int>(p - start);
      const bool resolved = !literal && count > 0;
      if (resolved && IsWord(start, n, L".")) continue;
      if (resolved && count > 1 && IsWord(start, n, L"..")) {
        --count;
        continue;
      }
      part[count] = start;
      length[count++] = n;
    }
  }

  bool Is(int i, const wchar_t* word) const { return i < count && IsWord(part[i], length[i], word); }
};

// A named pipe's name, in each spelling that reaches the pipe device:
// \\.\pipe\NAME, \\?\pipe\NAME, \\SERVER\pipe\NAME, \??\pipe\NAME,
// \\.\GLOBALROOT\Device\NamedPipe\NAME and \\?\UNC\SERVER\pipe\NAME, with either
// slash, in either case, with separators doubled, and with the . and .. that
// Windows resolves. Opening one connects to its server, which would see a
// client come and go.
bool IsPipeName(const wchar_t* name) {
  const bool nt = name[0] == L'\\' && name[1] == L'?' && name[2] == L'?' && name[3] == L'\\';
  if (!nt && !(IsSeparator(name[0]) && IsSeparator(name[1]))) return false;
  const wchar_t* rest = name + (nt ? 4 : 2);
  const Components parts(rest, nt || (rest[0] == L'?' && IsSeparator(rest[1])));
  // What comes after the device (\\. or \\?; none in \??\), or the server.
  const int at = nt ? 0 : 1;
  if (!nt && !parts.Is(0, L".") && !parts.Is(0, L"?")) return parts.Is(1, L"pipe");
  if (parts.Is(at, L"unc")) return parts.Is(at + 2, L"pipe");
  if (parts.Is(at, L"globalroot")) return parts.Is(at + 1, L"device") && parts.Is(at + 2, L"namedpipe");
  return parts.Is(at, L"pipe");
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

}  // namespace

int OpenRecordFile(const char* filename, OpenMode mode, OpenFailure* failure) {
  // No name on the command line is longer than the command line.
  static wchar_t name[32768];
  if (!FromCodePage(filename, ConsoleCodePage(), name, sizeof name / sizeof name[0])) {
    *failure = OpenFailure::kOther;
    return -1;
  }
  opened_for_create = mode == OpenMode::kCreate;
  // An update of a named pipe is refused by its name, unopened.
  if (!opened_for_create && IsPipeName(name)) {
    *failure = OpenFailure::kNoPosition;
    return -1;
  }
  // Never _O_TRUNC: the old record stays until the new one is written over it.
  const int flags = opened_for_create ? _O_WRONLY | _O_CREAT : _O_RDWR;
  // Ordinary attributes: readable and writable, not read-only.
  const int handle = _wopen(name, flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (handle < 0) {
    const int error = errno;
    *failure = !opened_for_create && IsDevice(name) ? OpenFailure::kNoPosition : ClassifyOpenError(error);
    return -1;
  }
  keeps_position = GetFileType(SystemHandle(handle)) == FILE_TYPE_DISK;
  // An update of the console or another device has nowhere to write a field at.
  if (!opened_for_create && !keeps_position) {
    (void)_close(handle);
    *failure = OpenFailure::kNoPosition;
    return -1;
  }
  return handle;
}

// A byte-range lock of the system's, which every other program's reads and
// writes of those bytes also obey. Another program's lock on any of them
// fails with ERROR_LOCK_VIOLATION; a device, a pipe or a file system that
// takes no lock fails otherwise, and is written as ever.
LockResult LockRecordBytes(int handle, std::int64_t offset, std::int64_t length) {
  if (!keeps_position) return LockResult::kUnavailable;
  HANDLE file = SystemHandle(handle);
  const auto bytes = static_cast<std::uint64_t>(length == kUnbounded ? -1 : length);
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, static_cast<DWORD>(bytes),
                 static_cast<DWORD>(bytes >> 32), &at))
    return LockResult::kLocked;
  return GetLastError() == ERROR_LOCK_VIOLATION ? LockResult::kHeld : LockResult::kUnavailable;
}

bool WriteRecordBytes(int handle, std::int64_t offset, const char* bytes, std::size_t count) {
  // A pipe or the console keeps no position: a new record goes in whole and
  // in order; an update has no place to write its fields at.
  if (!keeps_position) {
    if (!opened_for_create || offset != 0) return false;
  } else if (_lseeki64(handle, offset, SEEK_SET) != offset) {
    return false;
  }
  while (count > 0) {
    const unsigned int chunk = count > INT_MAX ? INT_MAX : static_cast<unsigned int>(count);
    const int written = _write(handle, bytes, chunk);
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

bool CutRecordFile(int handle, std::int64_t length) {
  struct _stati64 status {};
  if (_fstati64(handle, &status) != 0) return false;
  if ((status.st_mode & _S_IFMT) != _S_IFREG || status.st_size <= length) return true;
  return _chsize_s(handle, length) == 0;
}

bool CloseRecordFile(int handle) { return _close(handle) == 0; }

// Windows would tell by the two files' IDs, at the cost of a call on every
// run, and has no /dev/stdout that names standard output: a message goes to
// standard output whatever it is.
bool WritesIntoRecordFile(std::FILE* /*out*/, const char* /*filename*/) { return false; }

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
