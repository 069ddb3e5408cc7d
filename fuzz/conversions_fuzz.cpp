// Fuzzes the value conversions: upper-casing, integer reading, the text rule
// and the date rule. Input: one byte choosing the field, then the value.
// Every result is checked against the rule it follows; the output buffers are
// exactly a field wide, so a byte written outside one is an error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "field_values.h"
#include "record_layout.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool Blank(unsigned char c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || (c >= 0x89 && c <= 0x8D) || c == 0xA0;
}

// The reading rule spelled out: white space, one sign, digits, modulo 2^16.
std::int16_t ExpectedInteger(const char* p) {
  while (Blank(static_cast<unsigned char>(*p))) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::uint32_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = (value * 10 + static_cast<std::uint32_t>(*p - '0')) % 65536;
  if (negative) value = (65536 - value) % 65536;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// A date part is two characters: digits, or a minus sign and a digit.
bool DatePart(const char* p) {
  return (p[0] == '-' || (p[0] >= '0' && p[0] <= '9')) && p[1] >= '0' && p[1] <= '9';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int number = 1 + data[0] % kaldor::kFieldCount;
  const kaldor::FieldRow& row = *kaldor::FindField(number);
  // The value in a buffer of exactly its length and zero byte, so that a
  // read past its end is caught.
  const std::size_t length = size - 1;
  const std::unique_ptr<char[]> value(new char[length + 1]);
  std::memcpy(value.get(), data + 1, length);
  value[length] = '\0';
  const std::string original(value.get());  // up to the first zero byte

  Check(kaldor::UpperCaseInPlace(value.get()) == value.get(), "upper-casing returns its argument");
  for (std::size_t i = 0; i < original.size(); ++i)
    Check(value[i] == UpperAscii(original[i]), "upper-casing");
  Check(std::memcmp(value.get() + original.size(), data + 1 + original.size(), length - original.size()) == 0,
        "upper-casing stops at the zero byte");

  Check(kaldor::ReadInteger16(value.get()) == ExpectedInteger(value.get()), "integer reading");

  const auto width = static_cast<std::size_t>(row.width);
  const std::unique_ptr<char[]> field(new char[width]);
  if (number == kaldor::kDateField) {
    kaldor::ConvertDate(value.get(), field.get());
    Check(DatePart(&field[0]) && field[2] == '-' && DatePart(&field[3]) && field[5] == '-' &&
              DatePart(&field[6]),
          "date shape MM-DD-YY");
    // The month is the first part read as an integer.
    char month[8];
    std::snprintf(month, sizeof month, "%.2d", kaldor::ReadInteger16(value.get()));
    Check(field[0] == month[0] && field[1] == month[1], "date month");
  } else {
    kaldor::ConvertText(row, value.get(), field.get());
    if (row.constant != '\0') {
      Check(width == 1 && field[0] == row.constant, "a constant field");
    } else {
      std::string expected = std::string(value.get()).substr(0, width);
      expected.resize(width, ' ');
      Check(std::memcmp(field.get(), expected.data(), width) == 0, "text cut or filled to the width");
    }
  }
  return 0;
}
