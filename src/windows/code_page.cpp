#include "windows/code_page.h"

#include <windows.h>

#include <climits>

namespace kaldor {

unsigned ConsoleCodePage() {
  static const unsigned code_page = [] {
    const UINT console = GetConsoleOutputCP();  // 0 without a console
    return console != 0 && IsValidCodePage(console) ? console : GetOEMCP();
  }();
  return code_page;
}

namespace {

int Clamp(std::size_t size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

}  // namespace

std::size_t ToCodePage(const wchar_t* text, unsigned code_page, char* out, std::size_t size) {
  // No best fit: it would turn a full-width backslash or quote into a real
  // one, and so change the path a name opens. UTF-8 and a few other code
  // pages refuse the flag, and have no best fit to turn off.
  int length =
      WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, text, -1, out, Clamp(size), nullptr, nullptr);
  if (length == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    length = WideCharToMultiByte(code_page, 0, text, -1, out, Clamp(size), nullptr, nullptr);
  }
  if (length <= 0) {
    out[0] = '\0';
    return 0;
  }
  return static_cast<std::size_t>(length) - 1;
}

bool FromCodePage(const char* text, unsigned code_page, wchar_t* wide, std::size_t size) {
  if (MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text, -1, wide, Clamp(size)) > 0) return true;
  return GetLastError() == ERROR_INVALID_FLAGS &&
         MultiByteToWideChar(code_page, 0, text, -1, wide, Clamp(size)) > 0;
}

}  // namespace kaldor
