// End-to-end runs of kaldor under real faults of the system: a file system
// that fills up, a file size limit, no free descriptor, half a megabyte of
// address space, a file or mount that refuses writing. Each needs the
// message and status it has always had.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "kaldor_fixture.h"
#include "program_headers.h"

namespace kaldor::testing {
namespace {

const std::string kWriteFailed = ProblemWriting("REC.DAT");

class Faults : public Kaldor {
 protected:
  // Runs kaldor with `args` at the end of the shell `script` ("$@" is the
  // kaldor command), under `prefix` (such as unshare). A script that exits
  // with 90 could not set its fault up: it has written why to setup.err.
  ChildRun RunInShell(const std::vector<std::string>& prefix, const std::string& script,
                      const std::vector<std::string>& args) {
    std::vector<std::string> argv(prefix);
    argv.insert(argv.end(), {"sh", "-c", script, "sh"});
    return RunUnder(argv, args);
  }

  // Why the machine would not let the fault be set up for `run`, or nothing
  // when it did. The test skips with it: a skip from a helper would end
  // only the helper.
  std::string Refused(const ChildRun& run, const char* what) {
    if (run.status != 90) return "";
    return std::string(what) + " refused here: " + ReadBytes(Path("setup.err"));
  }

  static bool Root() { return geteuid() == 0; }

  // Why no mount namespace of its own can be made here, or nothing when one
  // can (in a chroot, as a packager's build runs, unshare cannot make the
  // root's mounts private): a test's mounts would then be the machine's.
  std::string NoMountNamespace() {
    if (!Root()) return "mounting needs root";
    const ChildRun probe = RunChild({"unshare", "-m", "--propagation", "private", "true"}, dir_);
    if (probe.status != 0) return "no mount namespace can be made here: " + probe.err;
    return "";
  }
};

TEST_F(Faults, FileSystemThatFillsUpFailsTheWrite) {
  if (const std::string why = NoMountNamespace(); !why.empty()) GTEST_SKIP() << why;
  fs::create_directory(Path("small"));
  // One page of tmpfs, filled; REC.DAT exists but holds no page yet.
  const std::string script =
      "mount -t tmpfs -o size=4k kaldor small 2>setup.err || exit 90\n"
      ": >small/REC.DAT\n"
      "cat /dev/zero >small/filler 2>/dev/null\n"
      "cd small && exec \"$@\"";
  for (const char* mode : {"C", "U"}) {
    const ChildRun run =
        RunInShell({"unshare", "-m", "--propagation", "private"}, script, {"REC.DAT", mode, "1", "smith"});
    if (const std::string why = Refused(run, "a tmpfs mount in a mount namespace"); !why.empty())
      GTEST_SKIP() << why;
    EXPECT_EQ(run.status, 5) << mode;
    EXPECT_EQ(run.out, kWriteFailed);
  }
}

TEST_F(Faults, FileSizeLimitFailsTheWriteAndKeepsTheOldRecord) {
  const std::string old_record = kOldRecord;
  const std::string old_file = old_record + "tail";
  // No file may grow past the limit; the signal it raises is left at its
  // default, which would end the run. A limit of 0 (ulimit -f 0) fails the
  // first write whole, so the old record stays; the message cannot go into
  // the caught output file either. A limit of 100 bytes, settable only
  // through setrlimit, cuts the record's one write short.
  const struct {
    const char* limit;
    std::vector<std::string> args;
    int status;
    std::string message;
    std::string left;
  } cases[] = {
      {"0", {"REC.DAT", "C", "1", "smith"}, 5, "", old_file},
      {"0", {"REC.DAT", "U", "1", "smith"}, 5, "", old_file},
      {"0", {"NEW.DAT", "C"}, 5, "", ""},
      {"100", {"REC.DAT", "U", "16", "F"}, 5, kWriteFailed, old_file},
      {"100", {"REC.DAT", "U", "1", "smith"}, 0, "", Overlaid(old_file, 0, "SMITH" + std::string(25, ' '))},
      {"100", {"REC.DAT", "C"}, 5, kWriteFailed, Overlaid(old_file, 0, kBlank.substr(0, 100))},
      {"100",
       {"NEW.DAT", "C", "1", "smith"},
       5,
       ProblemWriting("NEW.DAT"),
       Overlaid(kBlank, 0, "SMITH").substr(0, 100)},
  };
  for (const auto& c : cases) {
    WriteBytes(Path("REC.DAT"), old_file);
    std::error_code ignored;
    fs::remove(Path("NEW.DAT"), ignored);
    const ChildRun run = RunUnder({"prlimit", std::string("--fsize=") + c.limit, "--"}, c.args);
    const std::string what = std::string(c.limit) + ": " + c.args[0] + " " + c.args[1];
    EXPECT_EQ(run.signal, 0) << what;
    EXPECT_EQ(run.status, c.status) << what;
    EXPECT_EQ(run.out, c.message) << what;
    EXPECT_EQ(ReadBytes(Path(c.args[0])), c.left) << what;
  }
}

TEST_F(Faults, NoFreeDescriptorIsTheThirdMessage) {
  if (!ProgramIsStatic())
    GTEST_SKIP() << "a dynamically linked kaldor needs descriptors to load its libraries";
  if (std::getenv("KALDOR_TEST_WRAPPER") != nullptr) GTEST_SKIP() << "a wrapper needs descriptors of its own";
  WriteBytes(Path("REC.DAT"), "kept");
  for (const char* mode : {"C", "U"}) {
    const ChildRun run = RunInShell({}, "ulimit -n 3; exec \"$@\"", {"REC.DAT", mode, "1", "smith"});
    EXPECT_EQ(run.status, 3) << mode;
    EXPECT_EQ(run.out, ProblemOpening());
  }
  EXPECT_EQ(Run({"NEW.DAT", "C"}).status, 0) << "the same command runs with descriptors to spare";
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), "kept");
}

TEST_F(Faults, HalfAMegabyteOfAddressSpaceIsEnough) {
  if (!ProgramIsStatic()) GTEST_SKIP() << "a dynamically linked kaldor maps its libraries";
  if (std::getenv("KALDOR_TEST_WRAPPER") != nullptr)
    GTEST_SKIP() << "a wrapper needs address space of its own";
  if (std::string_view(KALDOR_EXE_LIBC) == "glibc") {
    GTEST_SKIP()
        << "a static glibc kaldor does not fit: only its musl build (Debian's musl-dev) runs in 512 KiB";
  }
  const std::string value(128 * 1024 - 1, 'a');  // the longest argument Linux passes
  // prlimit, not the shell's ulimit: the shell itself could not expand the
  // longest argument in 512 KiB.
  const auto limited = [this](const std::vector<std::string>& args) {
    return RunUnder({"prlimit", "--as=524288", "--"}, args);
  };
  const ChildRun update =
      limited({"REC.DAT", "C", "1", "smith", "2", "jones", "4", "main street", "3", "4/7/91"});
  EXPECT_EQ(update.status, 0);
  EXPECT_EQ(update.out, "");
  const ChildRun large = limited({"REC.DAT", "U", "13", value});
  EXPECT_EQ(large.status, 0);
  std::string record = Overlaid(
      Overlaid(Overlaid(Overlaid(kBlank, 0, "SMITH"), 30, "JONES"), 58, "MAIN STREET"), 50, "04-07-91");
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), Overlaid(record, 247, std::string(40, 'A')));
  const ChildRun usage = limited({"REC.DAT", "C", value});
  EXPECT_EQ(usage.status, 1);
  EXPECT_EQ(usage.out, kUsageText + "Argument 1 = REC.DAT\nArgument 2 = C\nArgument 3 = " + value + "\n");
}

TEST_F(Faults, ImmutableFileIsRefused) {
  if (!Root()) GTEST_SKIP() << "chattr +i needs root";
  WriteBytes(Path("REC.DAT"), "kept");
  const ChildRun set = RunCommand({"sh", "-c", "chattr +i REC.DAT 2>setup.err || exit 90"});
  if (const std::string why = Refused(set, "chattr +i"); !why.empty()) GTEST_SKIP() << why;
  for (const char* mode : {"C", "U"}) {
    const ChildRun run = Run({"REC.DAT", mode, "1", "smith"});
    EXPECT_EQ(run.status, 3) << mode;
    EXPECT_EQ(run.out, AccessDenied("REC.DAT"));
  }
  RunCommand({"chattr", "-i", "REC.DAT"});
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), "kept");
}

TEST_F(Faults, ReadOnlyMountIsRefused) {
  if (const std::string why = NoMountNamespace(); !why.empty()) GTEST_SKIP() << why;
  fs::create_directory(Path("ro"));
  WriteBytes(Path("ro/REC.DAT"), "kept");
  const std::string script =
      "{ mount --bind ro ro && mount -o remount,bind,ro ro; } 2>setup.err || exit 90\n"
      "exec \"$@\"";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"ro/REC.DAT", "C"}, {"ro/REC.DAT", "U", "1", "smith"}, {"ro/NEW.DAT", "C"}}) {
    const ChildRun run = RunInShell({"unshare", "-m", "--propagation", "private"}, script, args);
    if (const std::string why = Refused(run, "a read-only bind mount in a mount namespace"); !why.empty())
      GTEST_SKIP() << why;
    EXPECT_EQ(run.status, 3) << args[0] << " " << args[1];
    EXPECT_EQ(run.out, AccessDenied(args[0]));
  }
  EXPECT_EQ(ReadBytes(Path("ro/REC.DAT")), "kept");
  EXPECT_FALSE(fs::exists(Path("ro/NEW.DAT")));
}

// Where an update once depended on more than the file: a sandbox that
// refuses opens through O_PATH, a /proc that is there but of no use, a
// process with only one descriptor free. Each writes the record.
TEST_F(Faults, AnUpdateNeedsNothingButTheFile) {
  const std::string updated = Overlaid(kBlank, 0, "NEW" + std::string(27, ' '));
  const bool wrapped = std::getenv("KALDOR_TEST_WRAPPER") != nullptr;
  const std::string mount_namespace = NoMountNamespace();
  // What runs kaldor must itself do without /proc: the shipped static one
  // does; a sanitizer build's runtime and a wrapper read it.
  const std::string proc_needed = !ProgramIsStatic() ? "a dynamically linked kaldor's runtime reads /proc"
                                  : wrapped          ? "a wrapper reads /proc"
                                                     : "";
  const std::string no_proc = !mount_namespace.empty() ? mount_namespace : proc_needed;
  const std::string no_filter =
      std::string(KALDOR_REFUSE_O_PATH).empty() ? "a cross build's filter would filter its emulator" : "";
  const std::string proc_script =
      "mount -t tmpfs -o mode=0700 kaldor /proc 2>setup.err || exit 90\n"
      "exec \"$@\"";
  const struct {
    const char* what;
    std::vector<std::string> prefix;
    std::string script;
    std::string unavailable;  ///< why the row cannot run here, if it cannot
  } rows[] = {
      {"a seccomp filter that fails O_PATH with EPERM",
       {KALDOR_REFUSE_O_PATH, "1"},
       "exec \"$@\"",
       no_filter},
      {"a seccomp filter that fails O_PATH with EINVAL",
       {KALDOR_REFUSE_O_PATH, "22"},
       "exec \"$@\"",
       no_filter},
      {"an empty tmpfs over /proc", {"unshare", "-m", "--propagation", "private"}, proc_script, no_proc},
      {"a /proc whose self is a plain file",
       {"unshare", "-m", "--propagation", "private"},
       "mount -t tmpfs kaldor /proc 2>setup.err && : >/proc/self || exit 90\nexec \"$@\"",
       no_proc},
      {"one free descriptor (ulimit -n 4)",
       {},
       "exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ulimit -n 4; exec \"$@\"",
       !ProgramIsStatic() ? "a dynamically linked kaldor needs descriptors to load its libraries"
       : wrapped          ? "a wrapper needs descriptors of its own"
                          : ""},
  };
  int ran = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    if (!row.unavailable.empty()) {
      std::cout << "not run here: " << row.what << ": " << row.unavailable << "\n";
      continue;
    }
    WriteBytes(Path("REC.DAT"), kBlank);
    const ChildRun run = RunInShell(row.prefix, row.script, {"REC.DAT", "U", "1", "new"});
    if (const std::string why = Refused(run, row.what); !why.empty()) {
      std::cout << "not run here: " << why << "\n";
      continue;
    }
    ++ran;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(Path("REC.DAT")), updated);
  }
  if (ran == 0) GTEST_SKIP() << "none of the environments can be set up here";
}

}  // namespace
}  // namespace kaldor::testing
