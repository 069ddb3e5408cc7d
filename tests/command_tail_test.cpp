#include "command_tail.h"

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

}  // namespace
}  // namespace kaldor
