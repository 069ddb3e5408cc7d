// The console's code page on Windows. Windows hands a program its command
// line in UTF-16; the record holds the bytes of the console's code page (437,
// 850 and their kin), as the tool always stored them and as the programs
// that read the record expect.
#ifndef KALDOR_WINDOWS_CODE_PAGE_H
#define KALDOR_WINDOWS_CODE_PAGE_H

#include <cstddef>

namespace kaldor {

/// The code page a console shows the tool's text in: its output code page,
/// or the OEM code page when the process has no console.
unsigned ConsoleCodePage();

/// Writes `text` in `code_page`, with a terminating zero, into the `size`
/// bytes at `out` (at least one); returns its length. A character that the
/// code page lacks becomes its default character, never a look-alike. Text
/// that does not fit is left empty.
std::size_t ToCodePage(const wchar_t* text, unsigned code_page, char* out, std::size_t size);

/// Reads the bytes of `text`, written in `code_page`, back into UTF-16 with a
/// terminating zero in the `size` units at `wide`; false when they are not
/// text of that code page or do not fit. A code page that checks no bytes
/// (UTF-7 and a few others) takes them as it reads them.
bool FromCodePage(const char* text, unsigned code_page, wchar_t* wide, std::size_t size);

}  // namespace kaldor

#endif  // KALDOR_WINDOWS_CODE_PAGE_H
