// The one fixed-layout record that a record file holds.
#ifndef KALDOR_RECORD_LAYOUT_H
#define KALDOR_RECORD_LAYOUT_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace kaldor {

/// Where a field lies in the record and how a value becomes its bytes.
struct FieldRow {
  std::int32_t offset;  ///< byte offset from the start of the file
  std::int16_t width;   ///< bytes the field occupies, and bytes written for it
  const char* format;   ///< "%-W.Ws", or a constant text of W bytes
};

inline constexpr int kFieldCount = 16;
inline constexpr std::size_t kRecordLength = 312;
/// The field that holds a date; its value goes through the date rule.
inline constexpr int kDateField = 3;
/// The record's last byte, written after the blanks of a new record.
inline constexpr char kRecordMarker[] = "F";

// Indexed by field number minus one. The fields are contiguous and in order;
// field 16 stores its constant "F" whatever value it is given.
inline constexpr std::array<FieldRow, kFieldCount> kFieldTable = {{
    //  offset  width  format
    {0, 30, "%-30.30s"},
    {30, 20, "%-20.20s"},
    {50, 8, "%-8.8s"},  // not used: the date rule fills this field
    {58, 40, "%-40.40s"},
    {98, 3, "%-3.3s"},
    {101, 4, "%-4.4s"},
    {105, 40, "%-40.40s"},
    {145, 40, "%-40.40s"},
    {185, 20, "%-20.20s"},
    {205, 30, "%-30.30s"},
    {235, 2, "%-2.2s"},
    {237, 10, "%-10.10s"},
    {247, 40, "%-40.40s"},
    {287, 20, "%-20.20s"},
    {307, 4, "%-4.4s"},
    {311, 1, "F"},
}};

/// The row of field `number`, or nullptr when no field has that number.
constexpr const FieldRow* FindField(int number) {
  return number >= 1 && number <= kFieldCount ? &kFieldTable[number - 1] : nullptr;
}

/// Makes `record` a new record: 311 blanks, then the record marker. Filled
/// in place, so that no program keeps a copy of the record among its data.
constexpr void MakeBlankRecord(std::array<char, kRecordLength>& record) {
  record.fill(' ');
  record.back() = kRecordMarker[0];
}

namespace layout_check {

// "%-W.Ws" with W equal to `width` on both sides of the point.
constexpr bool IsJustifyFormat(const char* format, int width) {
  if (format[0] != '%' || format[1] != '-') return false;
  const char* p = format + 2;
  int left = 0;
  while (*p >= '0' && *p <= '9') left = left * 10 + (*p++ - '0');
  if (*p++ != '.') return false;
  int right = 0;
  while (*p >= '0' && *p <= '9') right = right * 10 + (*p++ - '0');
  return left == width && right == width && p[0] == 's' && p[1] == '\0';
}

// A text of exactly `width` bytes with no conversion in it.
constexpr bool IsConstantFormat(const char* format, int width) {
  int length = 0;
  for (; format[length] != '\0'; ++length) {
    if (format[length] == '%') return false;
  }
  return length == width;
}

constexpr bool TableIsSound() {
  std::int32_t next = 0;
  for (const FieldRow& row : kFieldTable) {
    if (row.offset != next || row.width <= 0) return false;
    if (!IsJustifyFormat(row.format, row.width) && !IsConstantFormat(row.format, row.width)) {
      return false;
    }
    next += row.width;
  }
  return next == static_cast<std::int32_t>(kRecordLength);
}

}  // namespace layout_check

static_assert(layout_check::TableIsSound(),
              "fields must be contiguous, cover the record exactly and have formats of their width");
static_assert(kFieldTable[kFieldCount - 1].format[0] == kRecordMarker[0],
              "field 16 rewrites the record marker");
static_assert(kFieldTable[kDateField - 1].width == 8, "a date is stored as MM-DD-YY");

}  // namespace kaldor

#endif  // KALDOR_RECORD_LAYOUT_H
