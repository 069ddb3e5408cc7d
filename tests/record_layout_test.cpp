#include "record_layout.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(BlankRecord, Is311BlanksThenTheMarker) {
  EXPECT_EQ(std::string(kBlankRecord.begin(), kBlankRecord.end()), std::string(311, ' ') + "F");
}

}  // namespace
}  // namespace kaldor
