// Every system call of a run, from the record file's open to the exit, is
// killed at its entry and failed with each error it can return, through
// strace's fault injection. Each time the file must hold a whole record, the
// old one or the new one, and the run must end with the status and message
// of its failure; an interrupted call is retried, never lost.
#include <csignal>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kaldor_fixture.h"
#include "program_headers.h"

namespace kaldor::testing {
namespace {

// What the record file holds after a run.
enum class Left {
  kOld,      ///< the file as it was
  kWritten,  ///< the new record, and the old file's bytes past it
  kNew,      ///< the new file, as a run that succeeds leaves it
};

enum class Said { kNothing, kAccessDenied, kProblemOpening, kProblemWriting };

struct Outcome {
  int status;
  Said said;
  Left left;
};

// The run as if nothing had failed. The run installs no signal handler, so
// no call of its is ever interrupted: an EINTR injected is a failure as any
// other error is.
constexpr Outcome kDone = {0, Said::kNothing, Left::kNew};

// One system call the tool may make, under each name the C libraries give
// it: what a kill at its entry leaves, and what each error does.
struct CallFaults {
  std::set<std::string> names;
  Left killed;
  std::map<std::string, Outcome> errors;
};

const std::vector<CallFaults>& Calls() {
  constexpr Outcome kNotOpened = {3, Said::kProblemOpening, Left::kOld};
  constexpr Outcome kNotWritten = {5, Said::kProblemWriting, Left::kOld};
  constexpr Outcome kNotCut = {5, Said::kProblemWriting, Left::kWritten};
  constexpr Outcome kNotClosed = {5, Said::kProblemWriting, Left::kNew};
  static const std::vector<CallFaults> calls = {
      {{"openat", "open"},
       Left::kOld,
       {{"EINTR", kNotOpened},
        {"EAGAIN", {3, Said::kAccessDenied, Left::kOld}},  // a lease held by another program
        {"EIO", kNotOpened},
        {"ENOSPC", kNotOpened},
        {"EDQUOT", kNotOpened},
        {"EFBIG", kNotOpened},
        {"EMFILE", kNotOpened},
        {"ENFILE", kNotOpened},
        {"ENOMEM", kNotOpened}}},
      // The lock on the bytes to be written: another program's lock refuses
      // the run as the system refuses a busy file; a file that takes no lock
      // is written as ever.
      {{"fcntl", "fcntl64"},
       Left::kOld,
       {{"EINTR", kDone},  // as a file system that takes no lock
        {"EAGAIN", {3, Said::kAccessDenied, Left::kOld}},
        {"EACCES", {3, Said::kAccessDenied, Left::kOld}},
        {"ENOLCK", kDone},
        {"EINVAL", kDone}}},
      {{"pwrite64"},
       Left::kOld,
       {{"EINTR", kNotWritten},
        {"EIO", kNotWritten},
        {"ENOSPC", kNotWritten},
        {"EDQUOT", kNotWritten},
        {"EFBIG", kNotWritten},
        {"EAGAIN", kNotWritten}}},
      // What was opened, and how long it is (an update asks it of the
      // descriptor it looked at the file through): a file that cannot say is
      // not written.
      {{"fstat", "newfstatat", "statx"},
       Left::kOld,
       {{"EINTR", kNotOpened}, {"EIO", kNotOpened}, {"ENOMEM", kNotOpened}, {"EOVERFLOW", kNotOpened}}},
      {{"ftruncate"}, Left::kWritten, {{"EINTR", kNotCut}, {"EIO", kNotCut}, {"EPERM", kNotCut}}},
      // An interrupted close has still released the descriptor, after the
      // write had handed the bytes over: it is done (musl reports it so).
      {{"close"},
       Left::kNew,
       {{"EINTR", kDone}, {"EIO", kNotClosed}, {"ENOSPC", kNotClosed}, {"EDQUOT", kNotClosed}}},
      {{"exit_group"}, Left::kNew, {}},
  };
  return calls;
}

const CallFaults* FindCall(const std::string& name) {
  for (const CallFaults& call : Calls()) {
    if (call.names.count(name) != 0) return &call;
  }
  return nullptr;
}

// The calls of a run as strace listed them, each with how many calls of its
// name came before it, counting itself: the `when` of an injection.
struct TracedCall {
  std::string name;
  int occurrence;
  std::string line;
};

class InjectedFaults : public Kaldor {
 protected:
  void SetUp() override {
    Kaldor::SetUp();
    if (std::getenv("KALDOR_TEST_WRAPPER") != nullptr)
      GTEST_SKIP() << "the faults would be injected into the wrapper's calls";
    if (!ProgramIsStatic())
      GTEST_SKIP() << "a dynamically linked kaldor makes its loader's and runtime's calls too (and "
                      "LeakSanitizer cannot run under strace)";
    const ChildRun probe = RunChild({"strace", "-qq", "-o", "/dev/null", "--", "true"}, dir_);
    if (probe.status != 0)
      GTEST_SKIP() << "strace cannot trace here (not installed, or ptrace refused): " << probe.err;
  }

  // Runs kaldor with `args` under strace with `options`; the trace goes to
  // the file `trace`.
  ChildRun Traced(const std::vector<std::string>& options, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"strace", "-qq", "-o", Path("trace").string()};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("--");
    return RunUnder(argv, args);
  }

  // The calls of a successful run from the open of REC.DAT to the exit.
  std::vector<TracedCall> CallsFromTheOpen(const std::vector<std::string>& args) {
    const ChildRun run = Traced({}, args);
    EXPECT_EQ(run.status, 0) << "the run without a fault";
    std::vector<TracedCall> calls;
    std::map<std::string, int> seen;
    std::istringstream lines(ReadBytes(Path("trace")));
    for (std::string line; std::getline(lines, line);) {
      const std::size_t paren = line.find('(');
      if (paren == std::string::npos || line.rfind("+++", 0) == 0 || line.rfind("---", 0) == 0) continue;
      const std::string name = line.substr(0, paren);
      const int occurrence = ++seen[name];
      const bool opens_the_record =
          FindCall(name) == FindCall("openat") && line.find("\"REC.DAT\"") != line.npos;
      if (calls.empty() && !opens_the_record) continue;
      calls.push_back({name, occurrence, line});
    }
    EXPECT_FALSE(calls.empty()) << "no open of REC.DAT in the trace";
    return calls;
  }

  // Kills and fails each call of kaldor `args` in turn, over a file that
  // holds `old_file`; `new_file` is what the run leaves when nothing fails.
  void InjectEveryFault(const std::string& old_file, const std::vector<std::string>& args,
                        const std::string& new_file) {
    WriteBytes(Path("REC.DAT"), old_file);
    const std::vector<TracedCall> calls = CallsFromTheOpen(args);
    ASSERT_EQ(ReadBytes(Path("REC.DAT")), new_file);
    const std::string written = new_file.substr(0, kBlank.size()) +
                                (old_file.size() > kBlank.size() ? old_file.substr(kBlank.size()) : "");
    const auto left = [&](Left what) {
      return what == Left::kOld ? old_file : what == Left::kWritten ? written : new_file;
    };
    // The descriptor an update looks at the file through opens nothing and
    // holds no lock: its close is not the record file's.
    const std::string& first = calls.empty() ? "" : calls.front().line;
    const std::string look_up =
        first.find("O_PATH") == std::string::npos ? "" : "close(" + first.substr(first.rfind("= ") + 2) + ")";
    for (const TracedCall& call : calls) {
      const CallFaults* faults = FindCall(call.name);
      if (faults == nullptr) {
        ADD_FAILURE() << "no faults are listed for " << call.line << "\nadd its kill and errors to Calls()";
        continue;
      }
      const std::string when = ":when=" + std::to_string(call.occurrence);
      const std::string only = "trace=" + call.name;

      WriteBytes(Path("REC.DAT"), old_file);
      const ChildRun killed = Traced({"-e", only, "-e", "inject=" + call.name + ":signal=KILL" + when}, args);
      EXPECT_EQ(killed.signal, SIGKILL) << "killed at " << call.line;
      EXPECT_EQ(killed.out, "") << "killed at " << call.line;
      EXPECT_EQ(ReadBytes(Path("REC.DAT")), left(faults->killed)) << "killed at " << call.line;

      for (const auto& [error, outcome] : faults->errors) {
        WriteBytes(Path("REC.DAT"), old_file);
        const ChildRun run =
            Traced({"-e", only, "-e", "inject=" + call.name + ":error=" + error + when}, args);
        const std::string what = error + " in " + call.line;
        EXPECT_NE(ReadBytes(Path("trace")).find("(INJECTED)"), std::string::npos) << what << ": not injected";
        const Outcome expected = !look_up.empty() && call.line.rfind(look_up, 0) == 0 ? kDone : outcome;
        EXPECT_EQ(run.signal, 0) << what;
        EXPECT_EQ(run.status, expected.status) << what;
        EXPECT_EQ(run.out, Message(expected.said)) << what;
        EXPECT_EQ(ReadBytes(Path("REC.DAT")), left(expected.left)) << what;
      }
    }
  }

  static std::string Message(Said said) {
    switch (said) {
      case Said::kNothing:
        return "";
      case Said::kAccessDenied:
        return AccessDenied("REC.DAT");
      case Said::kProblemOpening:
        return ProblemOpening();
      case Said::kProblemWriting:
        return ProblemWriting("REC.DAT");
    }
    return "?";
  }
};

const std::string kNewRecord = Overlaid(Overlaid(kBlank, 0, "SMITH"), 30, "JONES");

TEST_F(InjectedFaults, CreateOverALongerFile) {
  InjectEveryFault(kOldRecord + "the tail of a longer file", {"REC.DAT", "C", "1", "smith", "2", "jones"},
                   kNewRecord);
}

TEST_F(InjectedFaults, CreateOverARecord) {
  InjectEveryFault(kOldRecord, {"REC.DAT", "C", "1", "smith", "2", "jones"}, kNewRecord);
}

TEST_F(InjectedFaults, UpdateOfAdjacentFields) {
  InjectEveryFault(
      kOldRecord, {"REC.DAT", "U", "1", "smith", "2", "jones"},
      Overlaid(Overlaid(kOldRecord, 0, "SMITH" + std::string(25, ' ')), 30, "JONES" + std::string(15, ' ')));
}

}  // namespace
}  // namespace kaldor::testing
