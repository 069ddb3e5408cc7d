// Turning command-line text into field bytes and field numbers.
#ifndef KALDOR_FIELD_VALUES_H
#define KALDOR_FIELD_VALUES_H

#include <cstdint>

#include "record_layout.h"

namespace kaldor {

/// Raises "a" to "z" to capitals in place, leaving every other byte; returns `value`.
char* UpperCaseInPlace(char* value);

/// Reads an optionally signed decimal after leading white space, wrapping at 16 bits;
/// no digits read as 0 and whatever follows the digits is ignored.
std::int16_t ReadInteger16(const char* text);

/// Writes exactly `row.width` bytes for `value` to `out`: the row's constant,
/// or the value cut to the width and filled with blanks.
void ConvertText(const FieldRow& row, const char* value, char* out);

/// Writes the eight bytes MM-DD-YY for a month/day/year `value` to `out`.
void ConvertDate(const char* value, char* out);

/// Writes the decimal digits of `number` so that they end just before `end`
/// (room for ten digits); returns where they begin.
char* DecimalDigitsBefore(char* end, unsigned number);

}  // namespace kaldor

#endif  // KALDOR_FIELD_VALUES_H
