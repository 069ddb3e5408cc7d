// The console's code page on Windows. Windows hands a program its command
// line in UTF-16; the record holds the bytes of the console's code page (437,
// 850 and their kin), as the tool always stored them and as the programs
// that read the record expect.
#ifndef KALDOR_CODE_PAGE_WINDOWS_H
#define KALDOR_CODE_PAGE_WINDOWS_H

#include <string>

namespace kaldor {

/// The code page a console shows the tool's text in: its output code page,
/// or the OEM code page when the process has no console.
unsigned ConsoleCodePage();

/// `text` in `code_page`; a character that the code page lacks becomes its
/// default character, never a look-alike.
std::string ToCodePage(const wchar_t* text, unsigned code_page);

/// Reads the bytes of `text`, written in `code_page`, back into UTF-16; false
/// when they are not text of that code page.
bool FromCodePage(const char* text, unsigned code_page, std::wstring* wide);

}  // namespace kaldor

#endif  // KALDOR_CODE_PAGE_WINDOWS_H
