// Files that keep no position on a POSIX system: pipes, FIFOs, terminals and
// other devices. kaldor takes no lock on them, opens none of them for an
// update, never makes a terminal its own, and never writes a message into
// the record file when that is its standard output.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "kaldor_fixture.h"
#include "program_headers.h"

namespace kaldor::testing {
namespace {

// This file's cases, by a name of their own.
class NoPosition : public Kaldor {};

using std::chrono::milliseconds;

// Whether a byte arrives on `fd` within `wait`.
bool Readable(int fd, milliseconds wait) {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, static_cast<int>(wait.count())) == 1;
}

// A read or write lock on all of `fd`, taken by this process: kaldor, a
// process of its own, must not be stopped by it.
bool LockWhole(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_SETLK, &lock) == 0;
}

TEST_F(NoPosition, AnotherProgramsLockOnAFifoOrADeviceStopsNoCreate) {
  ASSERT_EQ(mkfifo(Path("FIFO").c_str(), 0666), 0);
  // Opened for reading and writing, the FIFO needs no other end; this end
  // holds the read lock and reads the record back.
  const int fifo = open(Path("FIFO").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(fifo, 0);
  ASSERT_TRUE(LockWhole(fifo, F_RDLCK));
  const ChildRun into_fifo = RunUnder({"timeout", "30"}, {"FIFO", "C", "1", "smith"});
  EXPECT_EQ(into_fifo.status, 0);
  EXPECT_EQ(into_fifo.out, "");
  std::string got(400, '\0');
  got.resize(static_cast<std::size_t>(std::max<ssize_t>(read(fifo, got.data(), got.size()), 0)));
  EXPECT_EQ(got, Overlaid(kBlank, 0, "SMITH"));
  close(fifo);

  const int null = open("/dev/null", O_RDONLY);
  ASSERT_GE(null, 0);
  if (!LockWhole(null, F_RDLCK)) GTEST_SKIP() << "/dev/null takes no lock here";
  const ChildRun into_null = Run({"/dev/null", "C", "1", "smith"});
  EXPECT_EQ(into_null.status, 0);
  EXPECT_EQ(into_null.out, "");
  close(null);
}

// A program waiting in its own open of the FIFO, for a reader or for a
// writer: it says when its open returns.
class FifoWaiter {
 public:
  FifoWaiter(const fs::path& fifo, int flags) {
    int said[2];
    if (pipe(said) != 0) return;
    process_ = fork();
    if (process_ == 0) {
      close(said[0]);
      const int end = open(fifo.c_str(), flags);
      const char byte = end >= 0 ? 'o' : 'f';
      (void)!write(said[1], &byte, 1);
      _exit(0);
    }
    close(said[1]);
    said_ = said[0];
  }
  FifoWaiter(const FifoWaiter&) = delete;
  FifoWaiter& operator=(const FifoWaiter&) = delete;
  ~FifoWaiter() {
    if (process_ > 0) {
      kill(process_, SIGKILL);
      waitpid(process_, nullptr, 0);
    }
    if (said_ >= 0) close(said_);
  }

  /// Whether its open has returned, waiting at most `wait` for it.
  bool Opened(milliseconds wait) const { return said_ >= 0 && Readable(said_, wait); }

 private:
  pid_t process_ = -1;
  int said_ = -1;
};

TEST_F(NoPosition, AnUpdateOfAFifoLetsNoWaitingProgramGoOn) {
  ASSERT_EQ(mkfifo(Path("FIFO").c_str(), 0666), 0);
  for (const int flags : {O_RDONLY, O_WRONLY}) {
    const FifoWaiter waiter(Path("FIFO"), flags);
    ASSERT_FALSE(waiter.Opened(milliseconds(100))) << "nothing is on the other end yet";
    const ChildRun update = RunUnder({"timeout", "30"}, {"FIFO", "U", "1", "x"});
    EXPECT_EQ(update.status, 5);
    EXPECT_EQ(update.out, ProblemWriting("FIFO"));
    EXPECT_FALSE(waiter.Opened(milliseconds(200)))
        << (flags == O_RDONLY ? "a reader" : "a writer") << " waiting on the FIFO was let go";
  }
  // With nothing to write, an update writes nothing and nothing failed.
  EXPECT_EQ(Run({"FIFO", "U"}).status, 0);
}

TEST_F(NoPosition, ADeviceTakesANewRecordButNoUpdate) {
  const ChildRun create = Run({"/dev/null", "C", "1", "smith"});
  EXPECT_EQ(create.status, 0);
  const ChildRun update = Run({"/dev/null", "U", "1", "smith"});
  EXPECT_EQ(update.status, 5) << "as on Windows and DOS: a device has nowhere to write a field at";
  EXPECT_EQ(update.out, ProblemWriting("/dev/null"));
}

// The tty_nr field of /proc/PID/stat: the process's controlling terminal, 0 for none.
long ControllingTerminal(pid_t pid) {
  const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t end_of_name = stat.rfind(')');
  if (end_of_name == std::string::npos) return -1;
  std::istringstream fields(stat.substr(end_of_name + 2));
  std::string state;
  long parent = 0, group = 0, session = 0, terminal = -1;
  fields >> state >> parent >> group >> session >> terminal;
  return terminal;
}

// The first child of `pid`, once it has one (at most 5 s); -1 when none came.
pid_t FirstChild(pid_t pid) {
  const std::string children = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
  for (int i = 0; i < 500; ++i) {
    std::istringstream listed(ReadBytes(children));
    pid_t child = -1;
    if (listed >> child) return child;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return -1;
}

TEST_F(NoPosition, ATerminalNeverBecomesItsOwn) {
  if (std::getenv("KALDOR_TEST_WRAPPER") != nullptr)
    GTEST_SKIP() << "the wrapper would be the session's leader";
  if (!ProgramIsStatic()) GTEST_SKIP() << "LeakSanitizer, in the dynamic builds, cannot run under strace";
  if (RunChild({"strace", "-qq", "-o", "/dev/null", "--", "true"}, dir_).status != 0)
    GTEST_SKIP() << "strace cannot trace here";
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  for (const char* mode : {"U", "C"}) {
    // kaldor leads a session of its own with no terminal, where the first
    // terminal it opens for reading without O_NOCTTY becomes its own; strace
    // holds it for 300 ms after that open, to be looked at.
    std::vector<std::string> argv = {"strace", "-qq",    "-o", "/dev/null",
                                     "-P",     terminal, "-e", "inject=openat:delay_exit=300000",
                                     "--",     "setsid"};
    const std::vector<std::string> kaldor = Command({terminal, mode, "1", "smith"});
    argv.insert(argv.end(), kaldor.begin(), kaldor.end());
    const pid_t tracer = fork();
    if (tracer == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      std::vector<char*> pointers;
      for (std::string& arg : argv) pointers.push_back(arg.data());
      pointers.push_back(nullptr);
      execvp(pointers[0], pointers.data());
      _exit(127);
    }
    ASSERT_GT(tracer, 0);
    const pid_t run = FirstChild(tracer);
    long seen = 0;
    int status = 0;
    while (waitpid(tracer, &status, WNOHANG) == 0) {
      const long now = run > 0 ? ControllingTerminal(run) : 0;
      if (now > 0) seen = now;
      std::this_thread::sleep_for(milliseconds(5));
    }
    EXPECT_EQ(seen, 0) << terminal << " became the controlling terminal of kaldor " << mode;
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, mode[0] == 'U' ? 5 : 0) << mode;
  }
  std::string got;
  char buffer[512];
  while (Readable(master, milliseconds(200))) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got, Overlaid(kBlank, 0, "SMITH")) << "the new record, and nothing of the update";
  close(master);
}

// kaldor /dev/stdout ... > REC.DAT: the record file is standard output, and a
// failure message there would land in the record.
TEST_F(NoPosition, NoMessageGoesIntoTheRecordFileItself) {
  const std::string old = kOldRecord;
  // The file size limit cuts the record short; the status tells, and the
  // file holds what the write left.
  {
    const int out = open(Path("REC.DAT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ASSERT_GE(out, 0);
    const std::vector<std::string> argv = Command({"/dev/stdout", "C", "1", "smith"});
    std::vector<std::string> limited = {"prlimit", "--fsize=100", "--"};
    limited.insert(limited.end(), argv.begin(), argv.end());
    const ChildRun run = RunChildInto(limited, dir_, out);
    close(out);
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(ReadBytes(Path("REC.DAT")), Overlaid(kBlank, 0, "SMITH").substr(0, 100));
  }
  // Another program holds the bytes: the old record stays, untouched.
  {
    WriteBytes(Path("REC.DAT"), old);
    LockHolder holder(Path("REC.DAT"), LockKind::kWrite, 0, 30);
    ASSERT_TRUE(holder.Holding());
    const int out = open(Path("REC.DAT").c_str(), O_WRONLY);  // 1<>REC.DAT: not emptied
    ASSERT_GE(out, 0);
    const ChildRun run = RunChildInto(Command({"/dev/stdout", "U", "1", "smith"}), dir_, out);
    close(out);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(ReadBytes(Path("REC.DAT")), old);
  }
  // Any other standard output still gets the message.
  WriteBytes(Path("REC.DAT"), old);
  LockHolder holder(Path("REC.DAT"), LockKind::kWrite, 0, 30);
  ASSERT_TRUE(holder.Holding());
  const ChildRun run = Run({Path("REC.DAT").string(), "U", "1", "smith"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out, AccessDenied(Path("REC.DAT").string()));
}

// kaldor REC.DAT U 99 x >> REC.DAT: standard output appended to the record
// file. No failure, before the open or of it, puts its message there.
TEST_F(NoPosition, NoFailureAppendsItsMessageToTheRecordFile) {
  const std::string old = kOldRecord;
  const std::string rec = Path("REC.DAT").string();
  const struct {
    std::vector<std::string> args;
    int status;
    bool append_only;  ///< the record file made append-only (chattr +a) first
  } cases[] = {
      {{rec, "C", "1"}, 1, false},       {{rec, "X", "1", "a"}, 2, false},
      {{rec, "U", "99", "x"}, 4, false}, {{"/dev/stdout", "U", "99", "x"}, 4, false},
      {{rec, "U", "1", "new"}, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
    WriteBytes(rec, old);
    if (c.append_only) {
      const ChildRun set = RunCommand({"sh", "-c", "chattr +a REC.DAT 2>/dev/null"});
      if (set.status != 0) {
        std::cout << "not run here: chattr +a (root, and a file system that has it)\n";
        continue;
      }
    }
    const int out = open(rec.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(out, 0);
    const ChildRun run = RunChildInto(Command(c.args), dir_, out);
    close(out);
    if (c.append_only) RunCommand({"chattr", "-a", "REC.DAT"});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(ReadBytes(rec), old) << "the message went into the record file";
    // Into any other file, the same run prints its message (/dev/stdout
    // names whatever standard output is).
    if (c.args[0] == "/dev/stdout") continue;
    WriteBytes(Path("OTHER"), "");
    const int other = open(Path("OTHER").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(other, 0);
    if (c.append_only) RunCommand({"chattr", "+a", "REC.DAT"});
    const std::vector<std::string> elsewhere = Command(c.args);
    const ChildRun shown = RunChildInto(elsewhere, dir_, other);
    close(other);
    if (c.append_only) RunCommand({"chattr", "-a", "REC.DAT"});
    EXPECT_EQ(shown.status, c.status);
    EXPECT_NE(ReadBytes(Path("OTHER")), "") << "no message at all";
  }
}

// kaldor d/REC.DAT U 1 y >> d/REC.DAT, run as a user who cannot search d:
// standard output was opened by a parent who could. The run cannot tell
// whether its output is the record, so no failure prints its message into
// a file there; the status tells.
TEST_F(NoPosition, NoFailureWritesIntoARecordItCannotLookAt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as a user who cannot search the folder";
  std::vector<std::string> prefix;
  const fs::path folder = AsUnprivileged(&prefix);
  fs::create_directory(folder / "d");
  fs::permissions(folder / "d", fs::perms::owner_all);  // root's alone
  const std::string rec = (folder / "d" / "REC.DAT").string();
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{rec, "C", "1"}, 1},
      {{rec, "X", "1", "a"}, 2},
      {{rec, "U", "1", "y"}, 3},
      {{rec, "U", "99", "x"}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    WriteBytes(rec, kOldRecord);
    const int out = open(rec.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(out, 0);
    std::vector<std::string> argv = prefix;
    for (const std::string& word : Command(c.args)) argv.push_back(word);
    const ChildRun run = RunChildInto(argv, folder, out);
    close(out);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(ReadBytes(rec), kOldRecord) << "the message went into the record file";
  }
}

}  // namespace
}  // namespace kaldor::testing
