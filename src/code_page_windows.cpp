#include "code_page_windows.h"

#include <windows.h>

namespace kaldor {

unsigned ConsoleCodePage() {
  static const unsigned code_page = [] {
    const UINT console = GetConsoleOutputCP();  // 0 without a console
    return console != 0 && IsValidCodePage(console) ? console : GetOEMCP();
  }();
  return code_page;
}

std::string ToCodePage(const wchar_t* text, unsigned code_page) {
  // No best fit: it would turn a full-width backslash or quote into a real
  // one, and so change the path a name opens. UTF-8 and a few other code
  // pages refuse the flag, and have no best fit to turn off.
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  int size = WideCharToMultiByte(code_page, flags, text, -1, nullptr, 0, nullptr, nullptr);
  if (size == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    flags = 0;
    size = WideCharToMultiByte(code_page, flags, text, -1, nullptr, 0, nullptr, nullptr);
  }
  if (size <= 1) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  size = WideCharToMultiByte(code_page, flags, text, -1, bytes.data(), size, nullptr, nullptr);
  bytes.resize(size > 0 ? static_cast<std::size_t>(size) - 1 : 0);
  return bytes;
}

bool FromCodePage(const char* text, unsigned code_page, std::wstring* wide) {
  int size = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (size == 0) return false;
  wide->assign(static_cast<std::size_t>(size), L'\0');
  size = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text, -1, wide->data(), size);
  if (size == 0) return false;
  wide->resize(static_cast<std::size_t>(size) - 1);
  return true;
}

}  // namespace kaldor
