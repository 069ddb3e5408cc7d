#include "dos/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kaldor {
namespace {

std::vector<std::string> Split(std::string tail) {
  char* argv[kMostTailArguments];
  const int count = SplitCommandTail(tail.data(), argv, kMostTailArguments);
  return {argv, argv + count};
}

// What the Windows build's C runtime makes of the same command line.
TEST(SplitCommandTail, QuotesAndBackslashesAsTheWindowsRuntimeReadsThem) {
  const struct {
    std::string tail;
    std::vector<std::string> expected;
  } cases[] = {
      // clang-format off
      {"",                          {}},
      {"   \t ",                    {}},
      {" REC.DAT C 1 smith",        {"REC.DAT", "C", "1", "smith"}},
      {"\tA\t\tB  ",                {"A", "B"}},
      {" \"main street\" x",        {"main street", "x"}},
      {" ma\"in st\"reet",          {"main street"}},
      {" \"\" \"\"",                {"", ""}},
      {" \"open to the end",        {"open to the end"}},
      {" \"a\"\"b\" c",             {"a\"b", "c"}},      // "" inside quotes: a quote, still quoted
      {" \"a\"\"\"b\" c",           {"a\"b c"}},
      {" x\"\"\"y z",               {"x\"y z"}},
      {" \"\"\"\" x",               {"\"", "x"}},
      {" a\"\"b",                   {"ab"}},             // outside quotes: an empty quoted part
      {" a\\\"b",                   {"a\"b"}},           // \" is a quote kept
      {" a\\\\\"b c\"",             {"a\\b c"}},         // \\" is a backslash and a quote that counts
      {" a\\\\\\\"b",               {"a\\\"b"}},
      {" a\\\\b C:\\DIR\\",         {"a\\\\b", "C:\\DIR\\"}},  // backslashes count only before a quote
      {" \"C:\\DIR\\\\\" x",        {"C:\\DIR\\", "x"}},
      {" 50% \xe9t\xe9 \xff",       {"50%", "\xe9t\xe9", "\xff"}},
      // clang-format on
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.tail), c.expected) << c.tail;
}

TEST(SplitCommandTail, LongestTails) {
  // 126 bytes, the most COMMAND.COM passes, and 127, which fills the PSP and
  // has no carriage return after it.
  for (const std::size_t length : {std::size_t{126}, std::size_t{127}}) {
    const std::string word(length - 1, 'w');
    EXPECT_EQ(Split(" " + word), std::vector<std::string>{word}) << length;
    // As many one-byte arguments as fit.
    std::string tail;
    std::vector<std::string> expected;
    while (tail.size() + 2 <= length) {
      tail += " x";
      expected.emplace_back("x");
    }
    tail.resize(length, ' ');
    EXPECT_EQ(Split(tail), expected) << length;
  }
  // 127 bytes with no blank before the first: the most arguments a tail holds.
  std::string densest = "x";
  while (densest.size() < kCommandTailLength) densest += " x";
  EXPECT_EQ(Split(densest), std::vector<std::string>(kMostTailArguments, "x"));
}

TEST(SplitCommandTail, StopsAtCapacity) {
  std::string tail = " a b c d";
  char* argv[2];
  EXPECT_EQ(SplitCommandTail(tail.data(), argv, 2), 2);
  EXPECT_STREQ(argv[0], "a");
  EXPECT_STREQ(argv[1], "b");
}

// CMDLINE counts only where it goes on from the very bytes of the tail; one
// left from another call is never used.
TEST(TailOfCommandLine, OnlyALineThatBeginsWithTheTail) {
  const std::string tail = " REC.DAT C 1 " + std::string(113, 'v');  // 126 bytes, as the shell cut it
  constexpr int kNone = -1;
  const struct {
    std::string line;
    int at;  ///< where the tail starts in the line, after the name; kNone: not this call's line
  } cases[] = {
      // clang-format off
      {"KALDOR" + tail + " 2 jones",               6},
      {"  C:\\TOOLS\\KALDOR.EXE" + tail + " 2 x",  21},
      {"KALDOR" + tail,                            6},      // no longer than the tail
      {"KALDOR\t" + tail.substr(1),               kNone},  // another separator: other bytes
      {"KALDOR" + tail.substr(0, 125),             kNone},  // shorter than the tail
      {"KALDOR OTHER.DAT C 1 " + std::string(113, 'v'), kNone},  // another call's line
      {"KALDOR  REC.DAT C 1 " + std::string(113, 'v'),  kNone},  // one blank more
      {"",                                         kNone},
      // clang-format on
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    const char* found = TailOfCommandLine(line.data(), tail.data(), static_cast<int>(tail.size()));
    EXPECT_EQ(found == nullptr ? kNone : found - line.data(), c.at) << c.line;
  }
}

// The tail is its bytes up to its count or its first carriage return, at
// most 126 of them; a full one only from a CMDLINE that goes on from it.
TEST(CommandLineText, TheTailUpToItsCountOrItsCarriageReturn) {
  const std::string full = " REC.DAT C 1 " + std::string(113, 'v');  // 126 bytes
  const struct {
    int count;
    std::string bytes;  ///< the tail's bytes, CR included
    std::string line;   ///< CMDLINE
    std::string text;   ///< what is split; kRefused's case: none
  } cases[] = {
      // clang-format off
      {11, " REC.DAT C\r",            "",  " REC.DAT C"},
      {20, " REC.DAT C\r 1 x\r",      "",  " REC.DAT C"},          // a count past the CR
      {4,  " REC.DAT C\r",            "",  " REC"},                // a count short of the CR
      {0,  "\r",                      "",  ""},
      {125, full.substr(0, 125) + "\r", "", full.substr(0, 125)},
      {126, full + "\r",               "",  "refused"},             // full: maybe cut
      {0x7F, full + "\r",              "",  "refused"},             // the count some shells give a cut line
      {0x7F, full + "x",                "",  "refused"},             // no CR within 127 bytes
      {126, full + "\r", "KALDOR" + full + " 2 jones", full + " 2 jones"},
      {126, full + "\r", "KALDOR" + full,              full},
      {126, full + "\r", "KALDOR OTHER.DAT" + full.substr(8) + " 2 x", "refused"},
      {125, full.substr(0, 125) + "\r", "KALDOR" + full + " 2 jones", full.substr(0, 125)},  // not full
      // clang-format on
  };
  for (const auto& c : cases) {
    unsigned char tail[1 + kCommandTailLength + 1] = {static_cast<unsigned char>(c.count)};
    c.bytes.copy(reinterpret_cast<char*>(tail + 1), kCommandTailLength);
    std::string line = c.line;
    const char* text = CommandLineText(tail, line.data());
    EXPECT_EQ(text == nullptr ? std::string("refused") : std::string(text), c.text) << c.count << c.bytes;
  }
}

}  // namespace
}  // namespace kaldor
