/*
 * Exercises the record file functions against a real file in the temporary directory: open by
 * name, write at offsets, cut, close, then read the bytes back by path. A failed open shows as a
 * negative handle with the reason in an out parameter. The error number mapping is checked on its
 * own from a table, with no file involved.
 */
#include "record_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <string>

#include "child_process.h"
#ifdef _WIN32
#include "code_page_strings.h"
#endif

namespace kaldor {
namespace {

namespace fs = std::filesystem;
using kaldor::testing::ReadBytes;
using kaldor::testing::WriteBytes;

class RecordFileLayer : public ::testing::Test {
 protected:
  // Picks a name but creates nothing, so a test that needs old contents writes them first, and the
  // update test can start from a missing file.
  void SetUp() override {
    path_ = fs::temp_directory_path() / ("kaldor-file-" + std::to_string(std::random_device()()));
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    fs::remove(path_, ignored);
  }
  // The name as the command line hands it over: on Windows, in the console's code page.
  std::string Name() const {
#ifdef _WIN32
    return ToCodePage(path_.c_str(), ConsoleCodePage());
#else
    return path_.string();
#endif
  }
  fs::path path_;
};

TEST_F(RecordFileLayer, CreateKeepsTheOldBytesUntilTheCutAndWritesBytesUntranslated) {
  WriteBytes(path_, std::string(1000, 'x'));
  OpenFailure failure = OpenFailure::kOther;
  const RecordFile file = OpenRecordFile(Name().c_str(), OpenMode::kCreate, &failure);
  ASSERT_GE(file.handle, 0);
  EXPECT_EQ(ReadBytes(path_), std::string(1000, 'x')) << "opening for a new record empties nothing";
  // Four bytes at offset 4 fill 4 to 7, so the cut at 8 drops the remaining 992 x's and bytes 2
  // and 3 stay "xx". Newline translation would add a byte and change the result.
  EXPECT_TRUE(WriteRecordBytes(file, 4, "a\nb\r", 4));
  EXPECT_TRUE(WriteRecordBytes(file, 0, "ZZ", 2));
  EXPECT_EQ(ReadBytes(path_).size(), 1000U);
  EXPECT_TRUE(CutRecordFile(file, 8));
  EXPECT_TRUE(CloseRecordFile(file));
  EXPECT_EQ(ReadBytes(path_), "ZZxxa\nb\r");
}

TEST_F(RecordFileLayer, UpdateKeepsLengthAndNeverCreates) {
  // Starts as kOther so that kNotFound below can only come from the open itself.
  OpenFailure failure = OpenFailure::kOther;
  EXPECT_LT(OpenRecordFile(Name().c_str(), OpenMode::kUpdate, &failure).handle, 0);
  EXPECT_EQ(failure, OpenFailure::kNotFound);
  EXPECT_FALSE(fs::exists(path_));

  WriteBytes(path_, "0123456789");
  const RecordFile file = OpenRecordFile(Name().c_str(), OpenMode::kUpdate, &failure);
  ASSERT_GE(file.handle, 0);
  EXPECT_TRUE(WriteRecordBytes(file, 3, "abc", 3));
  EXPECT_TRUE(WriteRecordBytes(file, 12, "z", 1));  // past the end: the gap reads as zero bytes
  EXPECT_TRUE(CloseRecordFile(file));
  // The explicit length 13 is needed because the literal holds zero bytes: ten old positions,
  // zeros at 10 and 11, then z at 12.
  EXPECT_EQ(ReadBytes(path_), std::string("012abc6789\0\0z", 13));
}

TEST(ClassifyOpenError, TellsMissingFromRefusedFromTheRest) {
  const struct {
    int error_number;
    OpenFailure expected;
  } cases[] = {
      {ENOENT, OpenFailure::kNotFound}, {EACCES, OpenFailure::kAccessDenied},
#ifdef _WIN32  // the C runtime's numbers: a read-only file, a sharing or lock violation are all EACCES
      {EPERM, OpenFailure::kOther},     {EROFS, OpenFailure::kOther},
#else
      {EPERM, OpenFailure::kAccessDenied},
      {EROFS, OpenFailure::kAccessDenied},
      {ETXTBSY, OpenFailure::kAccessDenied},
      {EAGAIN, OpenFailure::kAccessDenied},
      {ENXIO, OpenFailure::kOther},
      {ENOTDIR, OpenFailure::kOther},
      {ELOOP, OpenFailure::kOther},
#endif
      {EISDIR, OpenFailure::kOther},    {EMFILE, OpenFailure::kOther},
      {ENFILE, OpenFailure::kOther},    {ENAMETOOLONG, OpenFailure::kOther},
      {ENOSPC, OpenFailure::kOther},    {EINVAL, OpenFailure::kOther},
      {0, OpenFailure::kOther},
  };
  // The number is printed on failure because the rows carry no other label.
  for (const auto& c : cases) EXPECT_EQ(ClassifyOpenError(c.error_number), c.expected) << c.error_number;
}

}  // namespace
}  // namespace kaldor
