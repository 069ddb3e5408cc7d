// The one fixed-layout record that a record file holds.
#ifndef KALDOR_RECORD_LAYOUT_H
#define KALDOR_RECORD_LAYOUT_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace kaldor {

/// Where a field lies in the record, and what it stores whatever its value.
struct FieldRow {
  std::int32_t offset;  ///< byte offset from the start of the file
  std::int16_t width;   ///< bytes the field occupies, and bytes written for it
  char constant;        ///< the byte a one-byte field always stores; '\0': the value's bytes
};

inline constexpr int kFieldCount = 16;
inline constexpr std::size_t kRecordLength = 312;
/// The field that holds a date; its value goes through the date rule.
inline constexpr int kDateField = 3;
/// The record's last byte, written after the blanks of a new record.
inline constexpr char kRecordMarker[] = "F";

// Indexed by field number minus one. The fields are contiguous and in order;
// a value takes at most a field's width of bytes, placed at the left and
// filled with blanks (as "%-W.Ws" would), but for field 3, whose value goes
// through the date rule, and field 16, which stores its constant "F"
// whatever value it is given.
inline constexpr std::array<FieldRow, kFieldCount> kFieldTable = {{
    //  offset  width  constant
    {0, 30, '\0'},
    {30, 20, '\0'},
    {50, 8, '\0'},
    {58, 40, '\0'},
    {98, 3, '\0'},
    {101, 4, '\0'},
    {105, 40, '\0'},
    {145, 40, '\0'},
    {185, 20, '\0'},
    {205, 30, '\0'},
    {235, 2, '\0'},
    {237, 10, '\0'},
    {247, 40, '\0'},
    {287, 20, '\0'},
    {307, 4, '\0'},
    {311, 1, kRecordMarker[0]},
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

constexpr bool TableIsSound() {
  std::int32_t next = 0;
  for (const FieldRow& row : kFieldTable) {
    if (row.offset != next || row.width <= 0 || (row.constant != '\0' && row.width != 1)) return false;
    next += row.width;
  }
  return next == static_cast<std::int32_t>(kRecordLength);
}

}  // namespace layout_check

static_assert(layout_check::TableIsSound(),
              "fields must be contiguous and cover the record exactly; a constant is one byte");
static_assert(kFieldTable[kFieldCount - 1].constant == kRecordMarker[0],
              "field 16 rewrites the record marker");
static_assert(kFieldTable[kDateField - 1].width == 8, "a date is stored as MM-DD-YY");

}  // namespace kaldor

#endif  // KALDOR_RECORD_LAYOUT_H
