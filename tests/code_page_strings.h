// The tool's code-page conversions, which write into fixed buffers, as the
// tests like to use them: on strings.
#ifndef KALDOR_TESTS_CODE_PAGE_STRINGS_H
#define KALDOR_TESTS_CODE_PAGE_STRINGS_H

#include <cwchar>
#include <string>

#include "windows/code_page.h"

namespace kaldor {

inline std::string ToCodePage(const wchar_t* text, unsigned code_page) {
  std::string bytes(4 * std::wcslen(text) + 1, '\0');
  bytes.resize(ToCodePage(text, code_page, bytes.data(), bytes.size()));
  return bytes;
}

inline bool FromCodePage(const char* text, unsigned code_page, std::wstring* wide) {
  wide->assign(std::char_traits<char>::length(text) + 1, L'\0');
  if (!FromCodePage(text, code_page, wide->data(), wide->size())) return false;
  wide->resize(std::wcslen(wide->c_str()));
  return true;
}

}  // namespace kaldor

#endif  // KALDOR_TESTS_CODE_PAGE_STRINGS_H
