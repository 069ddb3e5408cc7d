/*
 * Checks the conversions between UTF-16 and a code page's bytes in both directions. The first
 * three tests go through the string wrappers, which size a buffer to the text, call the
 * fixed-buffer conversion and trim the result. The last calls the fixed-buffer forms directly, as
 * only there can a buffer be too short.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "code_page_strings.h"

namespace kaldor {
namespace {

TEST(ToCodePage, GivesTheCodePagesBytesAndTheDefaultCharacterForTheRest) {
  const struct {
    unsigned code_page;
    std::wstring text;
    std::string bytes;
  } cases[] = {
      {437, L"M\u00FCller", "M\x81ller"},
      {437, L"Mu\u00F1oz \u00C4\u00D6\u00DC", "Mu\xA4oz \x8E\x99\x9A"},
      {437, L"\u03A9\u03A3\u0393", "\xEA\xE4\xE2"},  // not in the ANSI code page
      {850, L"J\u00F8rgensen", "J\x9Brgensen"},
      {1252, L"M\u00FCller", "M\xFCller"},  // the ANSI code page: another byte
      {437, L"a\u4E2Db", "a?b"},
      {437, L"\uFF3C\uFF02\u0100", "???"},  // no look-alike: not \, " or A
      {65001, L"\u00FC\u03A9", "\xC3\xBC\xCE\xA9"},
      {437, L"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ToCodePage(c.text.c_str(), c.code_page), c.bytes) << c.bytes;
}

TEST(FromCodePage, EveryByteOfTheConsoleCodePagesComesBackAsItWas) {
  for (const unsigned code_page : {437U, 850U}) {
    // Starts at 1, since a zero byte would end the text.
    for (int byte = 1; byte < 256; ++byte) {
      const std::string text = {'<', static_cast<char>(byte), '>'};
      std::wstring wide;
      ASSERT_TRUE(FromCodePage(text.c_str(), code_page, &wide)) << code_page << " " << byte;
      // One UTF-16 unit for the byte between its two brackets: none dropped, none merged with a
      // neighbour.
      EXPECT_EQ(wide.size(), 3U);
      EXPECT_EQ(ToCodePage(wide.c_str(), code_page), text) << code_page << " " << byte;
    }
  }
  std::wstring wide;
  EXPECT_TRUE(FromCodePage("\xEA\xE4", 437, &wide));
  EXPECT_EQ(wide, L"\u03A9\u03A3");
  // C3 opens a two-byte sequence that the end of the text cuts off.
  EXPECT_FALSE(FromCodePage("a\xC3", 65001, &wide));  // not UTF-8
}

// UTF-7 and the other code pages that take no flags (42, 50220 to 50229,
// 52936, 54936, 57002 to 57011) are read and written all the same.
TEST(CodePage, ACodePageThatTakesNoFlagsIsConvertedWithout) {
  int tried = 0;
  for (const unsigned code_page : {65000U, 50220U, 54936U, 57002U}) {
    if (!IsValidCodePage(code_page)) continue;
    ++tried;
    std::wstring wide;
    EXPECT_TRUE(FromCodePage("REC.DAT", code_page, &wide)) << code_page;
    EXPECT_EQ(wide, L"REC.DAT") << code_page;
    EXPECT_EQ(ToCodePage(L"REC.DAT", code_page), "REC.DAT") << code_page;
  }
  // With no page tried the loop has checked nothing, so the test reports a skip, not a pass.
  if (tried == 0) GTEST_SKIP() << "none of these code pages is installed here";
}

TEST(CodePage, TextThatDoesNotFitItsBufferIsNeverCutShort) {
  char bytes[4] = {'x', 'x', 'x', 'x'};
  // The count leaves out the closing zero: three letters and the zero fill all four bytes.
  EXPECT_EQ(ToCodePage(L"abc", 437, bytes, sizeof bytes), 3U);
  EXPECT_STREQ(bytes, "abc");
  EXPECT_EQ(ToCodePage(L"abcd", 437, bytes, sizeof bytes), 0U);
  EXPECT_STREQ(bytes, "");
  EXPECT_EQ(ToCodePage(L"\u00FC\u03A9", 65001, bytes, sizeof bytes), 0U) << "four bytes and the zero";
  EXPECT_STREQ(bytes, "");
  wchar_t wide[3];
  EXPECT_TRUE(FromCodePage("\xEA\xE4", 437, wide, 3));
  // Three units hold two letters and the zero; a third letter needs a fourth.
  EXPECT_FALSE(FromCodePage("abc", 437, wide, 3));
}

}  // namespace
}  // namespace kaldor
