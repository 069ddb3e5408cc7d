/*
 * Checks the conversions that turn command-line text into the bytes of a record: upper-casing,
 * 16-bit number reading, text fields and dates. Each test walks a table of inputs with the exact
 * result expected. The text and date cases write into the middle of a buffer of '#', refilled
 * before each case, and read the field back through Result, which also checks the bytes around it.
 */
#include "field_values.h"

#include <gtest/gtest.h>

#include <string>

namespace kaldor {
namespace {

TEST(UpperCaseInPlace, RaisesOnlyAsciiLetters) {
  const struct {
    std::string value, expected;
  } cases[] = {
      // clang-format off
      {"smith",                "SMITH"},
      {"Main Street 12b",      "MAIN STREET 12B"},
      {"",                     ""},
      {"`az{",                 "`AZ{"},  // the bytes either side of a..z stay
      {"@AZ[",                 "@AZ["},
      {"\xe9t\xe9 \xff\x80",   "\xe9T\xe9 \xff\x80"},  // code-page letters stay
      {"50%s %n",              "50%S %N"},
      // clang-format on
  };
  for (const auto& c : cases) {
    std::string value = c.value;
    // The return value must be the very pointer passed in, so that a call can stand where the text
    // is used.
    EXPECT_EQ(UpperCaseInPlace(value.data()), value.data());
    EXPECT_EQ(value, c.expected) << c.value;
  }
}

// The value is kept modulo 65536 and read as signed: 65539 - 65536 = 3, while 32768 becomes
// -32768. A sign must be followed directly by a digit, so "- 4" and "+-4" both give 0.
TEST(ReadInteger16, SkipsWhiteSpaceTakesOneSignAndWraps) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      // clang-format off
      {"4", 4},      {" 4", 4},     {"04", 4},    {"+4", 4},     {"4x", 4},
      {"16", 16},    {"+07", 7},    {"-12", -12}, {"4 2", 4},    {"x4", 0},
      {"- 4", 0},    {"--4", 0},    {"+-4", 0},   {"-", 0},      {"+", 0},
      {"", 0},       {"0x10", 0},
      {"\t\n\v\f\r 9", 9},                  // white space, skipped before the sign only
      {"\x89\x8a\x8b\x8c\x8d\xa0 5", 5},     // the ASCII blanks with bit 7 set too
      {"\x88 5", 0}, {"\x8e" "5", 0},         // but not their neighbours
      {"32767", 32767},   {"32768", -32768},  {"-32768", -32768},
      {"65535", -1},      {"65536", 0},       {"65537", 1},       {"65539", 3},
      {"000000000000000000016", 16},          {"99999999999999999999", -1},
      // clang-format on
  };
  for (const auto& c : cases) EXPECT_EQ(ReadInteger16(c.text), c.expected) << '"' << c.text << '"';
}

// Converts into the middle of a buffer of '#' so that a byte written outside
// the field shows.
class Conversion : public ::testing::Test {
 protected:
  static constexpr std::size_t kGuard = 8;
  std::string buffer_ = std::string(64 + 2 * kGuard, '#');
  char* Field() { return &buffer_[kGuard]; }
  // The first byte that is not '#' must be the field's first, so no case may expect a result that
  // starts with '#'. A terminating zero written after the field also counts as a stray byte.
  std::string Result(std::size_t width) {
    EXPECT_EQ(buffer_.find_first_not_of('#'), kGuard) << "byte before the field";
    EXPECT_EQ(buffer_.find_first_not_of('#', kGuard + width), std::string::npos) << "byte after the field";
    return buffer_.substr(kGuard, width);
  }
};

TEST_F(Conversion, TextIsCutOrFilledToTheFieldWidth) {
  const struct {
    int field;
    std::string value, expected;
  } cases[] = {
      {1, "SMITH", "SMITH" + std::string(25, ' ')},
      {1, "", std::string(30, ' ')},
      {1, std::string(30, 'A'), std::string(30, 'A')},
      {1, std::string(29, 'A') + "BC", std::string(29, 'A') + "B"},
      {2, "JONES", "JONES" + std::string(15, ' ')},
      {5, "50%", "50%"},
      {5, "%S", "%S "},  // a value is data, never a format
      {6, "%N%S%X", "%N%S"},
      {11, "ABC", "AB"},
      {15, "A\nB", "A\nB "},
      {16, "XYZ", "F"},
      {16, "", "F"},
      {4, "\xe9T\xe9", "\xe9T\xe9" + std::string(37, ' ')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("field " + std::to_string(c.field) + " value '" + c.value + "'");
    // Without the refill, the 30 bytes of a field 1 case would still lie past the 3 bytes of field
    // 5 and fail its check.
    buffer_.assign(buffer_.size(), '#');
    // The result is dereferenced at once, so a case may name only fields that exist.
    const FieldRow& row = *FindField(c.field);
    ConvertText(row, c.value.c_str(), Field());
    EXPECT_EQ(Result(static_cast<std::size_t>(row.width)), c.expected);
  }
}

// Each part is a 16-bit number written with at least two digits, then cut to two characters: 1991
// gives "19", and 65535 wraps to -1, is written "-01" and leaves "-0". Missing parts become "00",
// and no calendar range is applied, so month 13 stays.
TEST_F(Conversion, DateBecomesEightBytesMmDdYy) {
  const struct {
    std::string value, expected;
  } cases[] = {
      {"4/7/91", "04-07-91"},    {"12/25/03", "12-25-03"},
      {" 4/ 7/ 91", "04-07-91"}, {"+4/+7/+91", "04-07-91"},
      {"4X/7Y/91Z", "04-07-91"}, {"13/0/5", "13-00-05"},
      {"1/2/3/4", "01-02-03"},   {"4/7/", "04-07-00"},
      {"4//91", "04-00-91"},     {"//", "00-00-00"},
      {"XX/1/2", "00-01-02"},    {"4/7/123", "04-07-12"},
      {"4/7/1991", "04-07-19"},  {"-5/3/91", "-0-03-91"},
      {"-12/3/91", "-1-03-91"},  {"4/7", "04-07-00"},
      {"4", "04-00-00"},         {"", "00-00-00"},
      {"/", "00-00-00"},         {"32768/65535/-32768", "-3--0--3"},
      {"65540/1/1", "04-01-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("value '" + c.value + "'");
    buffer_.assign(buffer_.size(), '#');
    ConvertDate(c.value.c_str(), Field());
    EXPECT_EQ(Result(8), c.expected);
  }
}

}  // namespace
}  // namespace kaldor
