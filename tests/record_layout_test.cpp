#include "record_layout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

#include "records.h"

namespace kaldor {
namespace {

TEST(FindField, HasRowsForOneToSixteenOnly) {
  for (int number : {-32768, -1, 0, 17, 32767}) EXPECT_EQ(FindField(number), nullptr) << number;
  for (int number = 1; number <= kFieldCount; ++number) {
    ASSERT_NE(FindField(number), nullptr) << number;
    EXPECT_EQ(FindField(number), &kFieldTable[number - 1]);
  }
  EXPECT_EQ(FindField(1)->offset, 0);
  EXPECT_EQ(FindField(3)->offset, 50);
  EXPECT_EQ(FindField(15)->offset, 307);
  EXPECT_EQ(FindField(16)->offset, 311);
}

TEST(BlankRecord, Is311BlanksThenTheMarker) { EXPECT_EQ(kBlank, std::string(311, ' ') + "F"); }

// The tables of the layout that people read, in the README and the manual,
// are the field table's.
std::map<int, std::pair<int, int>> TableOf(const std::string& text, const std::regex& row) {
  std::map<int, std::pair<int, int>> fields;  // number: offset, width
  for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator(); ++it) {
    fields[std::stoi((*it)[1])] = {std::stoi((*it)[2]), std::stoi((*it)[3])};
  }
  return fields;
}

TEST(FieldTable, IsTheOneTheReadmeAndTheManualShow) {
  std::map<int, std::pair<int, int>> table;
  for (int number = 1; number <= kFieldCount; ++number) {
    const FieldRow& row = kFieldTable[static_cast<std::size_t>(number - 1)];
    table[number] = {static_cast<int>(row.offset), static_cast<int>(row.width)};
  }
  const auto read = [](const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  if (read(KALDOR_README).empty()) GTEST_SKIP() << "the sources cannot be read from here: " << KALDOR_README;
  // The README's rows hold two fields each: | 3 (date) | 50 | 8 | | 11 | 235 | 2 |
  EXPECT_EQ(TableOf(read(KALDOR_README), std::regex(R"(\| (\d+)[^|]* \| (\d+) \| (\d+) \|)")), table);
  // The manual's: a number, an offset and a width at the start of a line.
  EXPECT_EQ(TableOf(read(KALDOR_MANUAL), std::regex(R"(\n +(\d+) +(\d+) +(\d+)  )")), table);
}

}  // namespace
}  // namespace kaldor
