// End-to-end runs with the largest and strangest command lines Linux passes:
// exact bytes out, no crash, nothing written outside a field.
#include <string>
#include <vector>

#include "kaldor_fixture.h"

namespace kaldor::testing {
namespace {

// This file's cases, by a name of their own.
class HostileInput : public Kaldor {};

// The longest single argument Linux passes: 128 KiB with its zero byte.
constexpr std::size_t kLongestArgument = 128 * 1024 - 1;

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string Pattern(std::size_t length) {
  std::string text(length, ' ');
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

TEST_F(HostileInput, LongestArgumentIsCutToItsFieldAndEchoedWhole) {
  const std::string value = Pattern(kLongestArgument);
  ChildRun run = Run({"REC.DAT", "C", "4", value, "13", value});
  EXPECT_EQ(run.status, 0);
  const std::string stored = UpperAscii(value.substr(0, 40));
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), Overlaid(Overlaid(kBlank, 58, stored), 247, stored));

  run = Run({"REC.DAT", value, "x"});  // a count that is wrong: the echo holds every byte
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, kUsageText + "Argument 1 = REC.DAT\nArgument 2 = " + value + "\nArgument 3 = x\n");

  run = Run({value, "U"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out, ProblemOpening()) << "a name too long";
}

TEST_F(HostileInput, DateOfAHundredThousandDigitsWrapsAt16Bits) {
  // 10^99999 is a multiple of 2^16, so the month wraps to 0.
  ASSERT_EQ(Run({"REC.DAT", "C", "3", "1" + std::string(99'999, '0') + "/7/1991"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), Overlaid(kBlank, 50, "00-07-19"));
  ASSERT_EQ(Run({"REC.DAT", "C", "3", "4/" + std::string(99'999, '0') + "7/91"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), Overlaid(kBlank, 50, "04-07-91"));
  ASSERT_EQ(Run({"REC.DAT", "U", "3", std::string(100'000, '9')}).status, 0);
  // 99...9 (100,000 nines) is -1 modulo 2^16, written "-01": "-0", then no day and no year.
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), Overlaid(kBlank, 50, "-0-00-00"));
}

TEST_F(HostileInput, TenThousandPairsLeaveTheLastValueOfEachField) {
  std::vector<std::string> args{"REC.DAT", "C"};
  for (int i = 0; i < 10'000; ++i) {
    const int field = 1 + i % 16;
    args.push_back(std::to_string(field));
    args.push_back(field == 3 ? std::to_string(i % 12 + 1) + "/1/99" : "v" + std::to_string(i));
  }
  ASSERT_EQ(Run(args).status, 0);
  // The last round is pairs 9984 to 9999, fields 1 to 16 in order; pair 9986
  // gives field 3 the month 9986 % 12 + 1 = 3.
  std::string expected = kBlank;
  for (int field = 1; field <= 15; ++field) {
    const std::string value = field == 3 ? "03-01-99" : "V" + std::to_string(9983 + field);
    const FieldRow& row = kFieldTable[static_cast<std::size_t>(field - 1)];
    expected = Overlaid(expected, row.offset, (value + std::string(row.width, ' ')).substr(0, row.width));
  }
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), expected);
}

TEST_F(HostileInput, EveryByteValueIsDataInAValue) {
  std::string bytes;
  for (int b = 0x01; b <= 0xFF; ++b) bytes.push_back(static_cast<char>(b));
  // 40 bytes a field, four 40-byte fields a run: two runs take all 255.
  const struct {
    const char* number;
    std::size_t offset;
  } fields[] = {{"4", 58}, {"7", 105}, {"8", 145}, {"13", 247}};
  for (std::size_t start = 0; start < bytes.size(); start += 160) {
    std::vector<std::string> args{"REC.DAT", "C"};
    std::string expected = kBlank;
    for (std::size_t i = 0; i < 4 && start + 40 * i < bytes.size(); ++i) {
      const std::string value = bytes.substr(start + 40 * i, 40);
      args.insert(args.end(), {fields[i].number, value});
      std::string stored = UpperAscii(value);
      stored.resize(40, ' ');
      expected = Overlaid(expected, fields[i].offset, stored);
    }
    ASSERT_EQ(Run(args).status, 0) << start;
    EXPECT_EQ(ReadBytes(Path("REC.DAT")), expected) << start;
  }
}

TEST_F(HostileInput, EveryByteValueBeforeAFieldNumber) {
  const std::string before = std::string(312, '.');
  for (int b = 0x01; b <= 0xFF; ++b) {
    const char c = static_cast<char>(b);
    const bool blank = (b >= 0x09 && b <= 0x0D) || b == 0x20 || (b >= 0x89 && b <= 0x8D) || b == 0xA0;
    // White space and a plus sign are passed over, a zero leads; "14" is a field too.
    const int field = blank || c == '+' || c == '0' ? 4 : c == '1' ? 14 : 0;
    const std::string number = std::string(1, c) + "4";
    WriteBytes(Path("REC.DAT"), before);
    const ChildRun run = Run({"REC.DAT", "U", number, std::string(1, c) + "z"});
    if (field == 0) {
      EXPECT_EQ(run.status, 4) << b;
      EXPECT_EQ(run.out, BadField(number)) << b;
      EXPECT_EQ(ReadBytes(Path("REC.DAT")), before) << b;
    } else {
      EXPECT_EQ(run.status, 0) << b;
      const std::size_t offset = field == 4 ? 58 : 287;
      const std::size_t width = field == 4 ? 40 : 20;
      const std::string stored = UpperAscii(std::string(1, c) + "z") + std::string(width - 2, ' ');
      EXPECT_EQ(ReadBytes(Path("REC.DAT")), Overlaid(before, offset, stored)) << b;
    }
  }
}

}  // namespace
}  // namespace kaldor::testing
