// kaldor and another program that shares the record file and locks bytes of
// it, as a COBOL program does while it has the record open: kaldor writes
// nothing under another program's lock, on any byte it would write or cut,
// and says so as for a file the system refuses.
#include <cstdint>
#include <string>
#include <vector>

#include "kaldor_fixture.h"

namespace kaldor::testing {
namespace {

// This file's cases, by a name of their own.
class Locks : public Kaldor {};

const std::string kOld = kOldRecord;
const std::string kSmith = "SMITH" + std::string(25, ' ');
constexpr std::int64_t kWhole = 0;  // from offset 0 to the end and beyond

struct LockCase {
  const char* what;
  std::string file;  // what REC.DAT holds before the run
  LockKind kind;
  std::int64_t offset;
  std::int64_t length;
  std::vector<std::string> args;
  int status;
  std::string left;  // what REC.DAT holds after it
};

TEST_F(Locks, WritesNothingUnderAnotherProgramsLock) {
  const std::string denied = Console(AccessDenied("REC.DAT"));
  const std::vector<LockCase> cases = {
      {"write lock on the whole file", kOld, LockKind::kWrite, 0, kWhole, {"U", "1", "smith"}, 3, kOld},
      {"read lock on the whole file", kOld, LockKind::kRead, 0, kWhole, {"U", "1", "smith"}, 3, kOld},
      {"write lock on the whole file", kOld, LockKind::kWrite, 0, kWhole, {"C"}, 3, kOld},
      {"lock on field 13",
       kOld,
       LockKind::kWrite,
       247,
       40,
       {"U", "1", "smith"},
       0,
       Overlaid(kOld, 0, kSmith)},
      {"lock on field 13", kOld, LockKind::kWrite, 247, 40, {"U", "13", "jones"}, 3, kOld},
      {"lock on field 13", kOld, LockKind::kWrite, 247, 40, {"U", "1", "smith", "13", "jones"}, 3, kOld},
      {"lock on field 13", kOld, LockKind::kWrite, 247, 40, {"C"}, 3, kOld},
      {"lock on a byte past the record", kOld + "tail", LockKind::kWrite, 314, 1, {"C"}, 3, kOld + "tail"},
      {"lock on field 2, its neighbours written",
       kOld,
       LockKind::kWrite,
       30,
       20,
       {"U", "1", "smith", "3", "4/7/91"},
       0,
       Overlaid(Overlaid(kOld, 0, kSmith), 50, "04-07-91")},
  };
  for (const LockCase& c : cases) {
    std::vector<std::string> args = {"REC.DAT"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string what = std::string(c.what) + ", kaldor REC.DAT " + c.args[0];
    WriteBytes(Path("REC.DAT"), c.file);
    LockHolder holder(Path("REC.DAT"), c.kind, c.offset, c.length);
    ASSERT_TRUE(holder.Holding()) << what << ": the other program could not take its lock";
    const ChildRun run = Run(args);
    EXPECT_EQ(run.status, c.status) << what;
    EXPECT_EQ(run.out, c.status == 0 ? "" : denied) << what;
    EXPECT_EQ(ReadBytes(Path("REC.DAT")), c.left) << what;
  }
}

TEST_F(Locks, WritesOnceTheOtherProgramHasLetGo) {
  WriteBytes(Path("REC.DAT"), kOld);
  LockHolder holder(Path("REC.DAT"), LockKind::kWrite, 0, kWhole);
  ASSERT_TRUE(holder.Holding());
  EXPECT_EQ(Run({"REC.DAT", "U", "1", "smith"}).status, 3);
  holder.LetGo();
  const ChildRun run = Run({"REC.DAT", "U", "1", "smith"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), Overlaid(kOld, 0, kSmith));
}

}  // namespace
}  // namespace kaldor::testing
