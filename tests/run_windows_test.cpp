// End-to-end cases of the Windows build: the console's line ends and the
// ways the C runtime reports a failed open.
#include <windows.h>

#include <string>
#include <vector>

#include "kaldor_fixture.h"

namespace kaldor::testing {
namespace {

TEST_F(Kaldor, ConsoleLinesEndWithCarriageReturnAndLineFeed) {
  const ChildRun usage = Run({"REC.DAT"});
  EXPECT_EQ(usage.status, 1);
  const std::string head = "\r\nIncorrect syntax on call.  The correct syntax is:               \r\n";
  const std::string tail = "\r\n\r\nProgram name = KALDOR\r\nArgument 1 = REC.DAT\r\n";
  ASSERT_GT(usage.out.size(), head.size() + tail.size());
  EXPECT_EQ(usage.out.substr(0, head.size()), head);
  EXPECT_EQ(usage.out.substr(usage.out.size() - tail.size()), tail);
  EXPECT_EQ(usage.out.find("\r\r"), std::string::npos);

  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{"REC.DAT", "x"}, 2, "\r\nIncorrect mode value.  Mode must be C or U, not X."},
      {{"REC.DAT", "C", "17", "x"}, 4, "\r\nIncorrect field number.  Field must be 1 to 16, not 17."},
      {{"REC.DAT", "U"}, 3, "\r\nFile REC.DAT does not exist."},
      {{".", "U"}, 3, "\r\nAccess has been denied to file .."},
      {{"a*b", "C"}, 3, "\r\nProblem opening file.  Terminating."},
  };
  for (const auto& c : cases) {
    const ChildRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << c.out;
    EXPECT_EQ(run.out, c.out);
  }
}

TEST_F(Kaldor, ArgumentsReachTheProgramAsTyped) {
  WriteBytes(Path("REC.DAT"), "kept");
  // No wildcard is expanded, and quotes and backslashes arrive as sent.
  const ChildRun run = Run({"*.DAT", "a b\\\"c\\", "%1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.substr(run.out.find("Argument 1")),
            "Argument 1 = *.DAT\r\nArgument 2 = a b\\\"c\\\r\nArgument 3 = %1\r\n");
  ASSERT_EQ(Run({"REC.DAT", "C", "1", "*.DAT"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), Put(kBlank, 0, "*.DAT"));
}

TEST_F(Kaldor, RecordFileIsNeverTranslated) {
  ASSERT_EQ(Run({"REC.DAT", "C", "1", "a\nb", "15", "\n\n\n\n\n"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), Put(Put(kBlank, 0, "A\nB"), 307, "\n\n\n\n"));
  ASSERT_EQ(Run({"REC.DAT", "U", "2", "\r\n"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), Put(Put(Put(kBlank, 0, "A\nB"), 307, "\n\n\n\n"), 30, "\r\n"));
}

// The C runtime reports a missing folder on the way as a missing file, and
// refuses a folder's name as it refuses a read-only file.
TEST_F(Kaldor, FailedOpenIsReportedAsTheRuntimeClassifiesIt) {
  WriteBytes(Path("PLAIN"), "kept");
  fs::create_directory(Path("FOLDER"));
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"PLAIN\\REC.DAT", "C"}, "\nFile PLAIN\\REC.DAT does not exist."},
      {{"FOLDER", "U", "1", "x"}, "\nAccess has been denied to file FOLDER."},
      {{"FOLDER", "C"}, "\nAccess has been denied to file FOLDER."},
      {{"REC?.DAT", "C"}, "\nProblem opening file.  Terminating."},
  };
  for (const auto& c : cases) {
    const ChildRun run = Run(c.args);
    EXPECT_EQ(run.status, 3) << c.args[0];
    EXPECT_EQ(run.out, Console(c.message));
  }
  EXPECT_EQ(ReadBytes(Path("PLAIN")), "kept");
}

TEST_F(Kaldor, FileOpenedWithoutSharingIsRefused) {
  WriteBytes(Path("REC.DAT"), "kept");
  const HANDLE held = CreateFileA(Path("REC.DAT").string().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  for (const char* mode : {"C", "U"}) {
    const ChildRun run = Run({"REC.DAT", mode, "1", "smith"});
    EXPECT_EQ(run.status, 3) << mode;
    EXPECT_EQ(run.out, Console("\nAccess has been denied to file REC.DAT."));
  }
  CloseHandle(held);
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), "kept");
}

TEST_F(Kaldor, FailedWriteIsReportedNotHiddenAsSuccess) {
  // Wine shows the host's full device on drive Z:; Windows has no such device.
  const std::string full = "Z:\\dev\\full";
  const HANDLE device = CreateFileA(full.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (device == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no " << full << " here";
  CloseHandle(device);
  for (const char* mode : {"C", "U"}) {
    const ChildRun run = Run({full, mode, "1", "smith"});
    EXPECT_EQ(run.status, 5) << mode;
    EXPECT_EQ(run.out, Console("\nProblem writing file " + full + ".  Terminating."));
  }
}

}  // namespace
}  // namespace kaldor::testing
