// The records the tests share, made from the record's layout.
#ifndef KALDOR_TESTS_RECORDS_H
#define KALDOR_TESTS_RECORDS_H

#include <array>
#include <string>

#include "record_layout.h"

namespace kaldor {

/// A new record, as the run makes one: blanks, and the marker as its last byte.
inline const std::string kBlank = [] {
  std::array<char, kRecordLength> record{};
  MakeBlankRecord(record);
  return std::string(record.begin(), record.end());
}();
/// The record an update finds: dots, and the marker.
inline const std::string kOldRecord = std::string(kRecordLength - 1, '.') + "F";

}  // namespace kaldor

#endif  // KALDOR_TESTS_RECORDS_H
