#include "windows/pipe_name.h"

#include <windows.h>

namespace kaldor {
namespace {

// Whether `*rest` begins with the component `word` (in lower case), in
// either case, ended by a backslash or the end; if so, `*rest` moves past it.
bool TakeComponent(const wchar_t** rest, const wchar_t* word) {
  const wchar_t* p = *rest;
  for (; *word != L'\0'; ++p, ++word) {
    const wchar_t c = *p >= L'A' && *p <= L'Z' ? static_cast<wchar_t>(*p + (L'a' - L'A')) : *p;
    if (c != *word) return false;
  }
  if (*p != L'\\' && *p != L'\0') return false;
  *rest = *p == L'\\' ? p + 1 : p;
  return true;
}

// Moves `*rest` past its first component, whatever it is (a server's name).
bool TakeAnyComponent(const wchar_t** rest) {
  const wchar_t* p = *rest;
  while (*p != L'\0' && *p != L'\\') ++p;
  if (p == *rest || *p != L'\\') return false;
  *rest = p + 1;
  return true;
}

// Whether `rest`, a name in the object manager's folder of DOS devices (what
// follows \\.\, \\?\ or \??\), reaches the pipe device: pipe\NAME,
// UNC\SERVER\pipe\NAME, GLOBALROOT\Device\NamedPipe\NAME or the redirectors'
// GLOBALROOT\Device\Mup\SERVER\pipe\NAME and ...\LanmanRedirector\SERVER\pipe\NAME,
// after any of the names by which that folder reaches itself (Global,
// GLOBALROOT\??, GLOBALROOT\DosDevices, GLOBALROOT\GLOBAL??, and a logon's own
// GLOBALROOT\Sessions\N\DosDevices\LUID).
bool ReachesThePipeDevice(const wchar_t* rest) {
  for (;;) {
    if (TakeComponent(&rest, L"global")) continue;
    const wchar_t* root = rest;
    if (TakeComponent(&root, L"globalroot") &&
        (TakeComponent(&root, L"??") || TakeComponent(&root, L"dosdevices") ||
         TakeComponent(&root, L"global??") ||
         // a logon's own folder: Sessions\N\DosDevices\LUID
         (TakeComponent(&root, L"sessions") && TakeAnyComponent(&root) &&
          TakeComponent(&root, L"dosdevices") && TakeAnyComponent(&root)))) {
      rest = root;
      continue;
    }
    break;
  }
  const wchar_t* device = rest;
  if (TakeComponent(&device, L"globalroot") && TakeComponent(&device, L"device")) {
    if (TakeComponent(&device, L"namedpipe")) return true;
    // The redirectors behind UNC names: Mup\SERVER\pipe, LanmanRedirector\SERVER\pipe.
    return (TakeComponent(&device, L"mup") || TakeComponent(&device, L"lanmanredirector")) &&
           TakeAnyComponent(&device) && TakeComponent(&device, L"pipe");
  }
  if (TakeComponent(&rest, L"unc") && !TakeAnyComponent(&rest)) return false;
  return TakeComponent(&rest, L"pipe");
}

}  // namespace

// A named pipe's name, in every spelling that reaches the pipe device. The
// name is read as Windows reads it before an open: GetFullPathNameW applies
// the open's own rules (either slash, doubled separators, `.` and `..`,
// which climb no higher than a device or a share, trailing dots and blanks),
// except to a name that begins \\?\ or \??\, which Windows leaves as it is.
// Then \\.\, \\?\ and \??\ lead into the DOS devices' folder, and
// \\SERVER\pipe\ is a pipe of any server. Opening one connects to its server,
// which would see a client come and go.
//
// A name that Windows cannot read so, or whose reading is no full path (a
// drive's X:\ or a \\ name), is taken for a pipe: the update is refused
// unopened rather than let through. The buffer holds the longest path that
// Windows has, 32,767 characters; wine answers a larger one with garbage.
bool IsPipeName(const wchar_t* name) {
  const bool literal =
      name[0] == L'\\' && (name[1] == L'\\' || name[1] == L'?') && name[2] == L'?' && name[3] == L'\\';
  static wchar_t full[32767];
  const wchar_t* path = name;
  if (!literal) {
    const DWORD length = GetFullPathNameW(name, sizeof full / sizeof full[0], full, nullptr);
    if (length == 0 || length >= sizeof full / sizeof full[0]) return true;
    path = full;
    const bool on_a_drive = path[0] != L'\0' && path[1] == L':' && path[2] == L'\\';
    if (on_a_drive) return false;
    if (path[0] != L'\\' || path[1] != L'\\') return true;
  }
  if (path[0] != L'\\' || path[1] == L'\0') return false;
  if ((path[1] == L'\\' || path[1] == L'?') && (path[2] == L'.' || path[2] == L'?') && path[3] == L'\\')
    return ReachesThePipeDevice(path + 4);
  const wchar_t* rest = path + 2;
  return path[1] == L'\\' && TakeAnyComponent(&rest) && TakeComponent(&rest, L"pipe");
}

}  // namespace kaldor
