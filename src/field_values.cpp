#include "field_values.h"

#include <cstring>

namespace kaldor {
namespace {

bool IsWhiteSpace(unsigned char c) {
  // The ASCII blanks with bit 7 set (0x89 to 0x8D, 0xA0) count as white space too.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || (c >= 0x89 && c <= 0x8D) || c == 0xA0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first two characters of `number` printed as "%02.2d": at least two
// digits, a minus sign in front of a negative number.
void PutTwoCharacters(std::int16_t number, char* out) {
  char digits[12];
  char* end = digits + sizeof digits;
  const unsigned magnitude = number < 0 ? 0U - static_cast<unsigned>(number) : static_cast<unsigned>(number);
  char* p = DecimalDigitsBefore(end, magnitude);
  if (end - p < 2) *--p = '0';
  if (number < 0) *--p = '-';
  out[0] = p[0];
  out[1] = p[1];
}

}  // namespace

char* DecimalDigitsBefore(char* end, unsigned number) {
  do {
    *--end = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  return end;
}

char* UpperCaseInPlace(char* value) {
  for (char* p = value; *p != '\0'; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - ('a' - 'A'));
  }
  return value;
}

std::int16_t ReadInteger16(const char* text) {
  const char* p = text;
  while (IsWhiteSpace(static_cast<unsigned char>(*p))) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::uint16_t value = 0;
  for (; IsDigit(*p); ++p) value = static_cast<std::uint16_t>(value * 10U + static_cast<unsigned>(*p - '0'));
  if (negative) value = static_cast<std::uint16_t>(0U - value);
  return static_cast<std::int16_t>(value);
}

void ConvertText(const FieldRow& row, const char* value, char* out) {
  const auto width = static_cast<std::size_t>(row.width);
  if (row.constant != '\0') {  // the value does not count
    *out = row.constant;
    return;
  }
  // At most W bytes of the value, left-justified, blank-filled to W.
  const void* zero = std::memchr(value, '\0', width);
  const std::size_t length =
      zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - value) : width;
  std::memcpy(out, value, length);
  std::memset(out + length, ' ', width - length);
}

void ConvertDate(const char* value, char* out) {
  // Month, day and year are separated by "/"; a part that is missing or
  // holds no digits counts as 0. Reading a part stops at its "/", so the
  // value itself need not be cut.
  const char* part = value;
  for (int i = 0; i < 3; ++i, out += 3) {
    std::int16_t number = 0;
    if (part != nullptr) {
      number = ReadInteger16(part);
      const char* slash = std::strchr(part, '/');
      part = slash != nullptr ? slash + 1 : nullptr;
    }
    PutTwoCharacters(number, out);
    if (i < 2) out[2] = '-';
  }
}

}  // namespace kaldor
