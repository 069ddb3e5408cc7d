// End-to-end cases that only a POSIX system has: permission bits, users,
// devices and the file system's own limits.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kaldor_fixture.h"
#include "program_headers.h"

namespace kaldor::testing {
namespace {

// This file's cases, by a name of their own.
class OnPosix : public Kaldor {};

// A file over 4 GiB (sparse: it takes no room): a build without 64-bit file
// offsets, as a 32-bit glibc one would be, fails to open it, or writes the
// record and fails at the cut.
TEST_F(OnPosix, AFileOverFourGibibytesIsUpdatedAndCut) {
  constexpr off_t kSize = off_t{5} << 30;
  const std::string old = kOldRecord;
  for (const char* mode : {"U", "C"}) {
    WriteBytes(Path("BIG.DAT"), old);
    if (truncate(Path("BIG.DAT").c_str(), kSize) != 0)
      GTEST_SKIP() << "no 5 GiB file here: " << std::strerror(errno);
    const ChildRun run = Run({"BIG.DAT", mode, "1", "smith"});
    EXPECT_EQ(run.status, 0) << mode << run.out;
    EXPECT_EQ(fs::file_size(Path("BIG.DAT")), mode[0] == 'U' ? static_cast<std::uintmax_t>(kSize) : 312U)
        << mode;
    std::ifstream in(Path("BIG.DAT"), std::ios::binary);
    std::string start(312, '\0');
    in.read(start.data(), 312);
    EXPECT_EQ(start, mode[0] == 'U' ? Overlaid(old, 0, "SMITH" + std::string(25, ' '))
                                    : Overlaid(kBlank, 0, "SMITH"))
        << mode;
  }
}

TEST_F(OnPosix, NewFileGetsOrdinaryAttributes) {
  ASSERT_EQ(Run({"REC.DAT", "C"}).status, 0);
  struct stat info {};
  ASSERT_EQ(stat(Path("REC.DAT").c_str(), &info), 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_F(OnPosix, PathThatCannotNameAFileIsTheThirdMessage) {
  WriteBytes(Path("PLAIN"), "kept");
  fs::create_directory(Path("FOLDER"));
  fs::create_symlink("LOOP", Path("LOOP"));
  const std::vector<std::vector<std::string>> cases = {
      {"PLAIN/REC.DAT", "C"}, {"FOLDER", "U", "1", "x"},
      {"FOLDER", "C"},        {std::string(300, 'N'), "C"},
      {"LOOP", "C"},          {"LOOP", "U"},
      {"LOOP/REC.DAT", "C"},
  };
  for (const std::vector<std::string>& args : cases) {
    const ChildRun run = Run(args);
    EXPECT_EQ(run.status, 3) << args[0];
    EXPECT_EQ(run.out, ProblemOpening());
  }
  EXPECT_EQ(ReadBytes(Path("PLAIN")), "kept");
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"FOLDER", "LOOP", "PLAIN"})) << "nothing created";
}

TEST_F(OnPosix, RefusedAccessIsReported) {
  const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms enter = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  // Root is never refused: the runs are an unprivileged user's.
  std::vector<std::string> prefix;
  const fs::path folder = AsUnprivileged(&prefix);
  WriteBytes(folder / "RO.DAT", "kept");
  fs::permissions(folder / "RO.DAT", read_only);
  fs::create_directory(folder / "LOCKED");
  fs::permissions(folder / "LOCKED", read_only | enter);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"RO.DAT", "C"}, {"RO.DAT", "U", "1", "smith"}, {"LOCKED/NEW.DAT", "C", "1", "smith"}}) {
    std::vector<std::string> argv = prefix;
    for (const std::string& word : Command(args)) argv.push_back(word);
    const ChildRun run = RunChild(argv, folder);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 3) << args[0] << " " << args[1];
    EXPECT_EQ(run.out, AccessDenied(args[0]));
  }
  EXPECT_EQ(ReadBytes(folder / "RO.DAT"), "kept");
  EXPECT_TRUE(fs::is_empty(folder / "LOCKED"));
}

TEST_F(OnPosix, FailedWriteIsReportedNotHiddenAsSuccess) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"/dev/full", "C"}, {"/dev/full", "U", "1", "smith"}, {"/dev/full", "c", "16", "F"}}) {
    const ChildRun run = Run(args);
    EXPECT_EQ(run.status, 5) << args.size();
    EXPECT_EQ(run.out, ProblemWriting("/dev/full"));
  }
  EXPECT_EQ(Run({"/dev/full", "U"}).status, 0) << "nothing to write, nothing failed";
}

TEST_F(OnPosix, CallerThatStoppedReadingStillGetsTheStatus) {
  // Standard output is a pipe whose reader has gone, as in `kaldor ... | true`.
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  close(pipe_ends[0]);
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"REC.DAT"}, 1},          {{"REC.DAT", "X"}, 2},   {{"REC.DAT", "C", "0", "x"}, 4},
      {{"MISSING.DAT", "U"}, 3}, {{"/dev/full", "C"}, 5}, {{"REC.DAT", "C", "1", "smith"}, 0},
  };
  for (const auto& c : cases) {
    const ChildRun run = RunChildInto(Command(c.args), dir_, pipe_ends[1]);
    EXPECT_EQ(run.signal, 0) << c.args[0] << ": " << strsignal(run.signal);
    EXPECT_EQ(run.status, c.status) << c.args[0];
    EXPECT_EQ(run.err, "");
  }
  close(pipe_ends[1]);
}

// What a pipe holds, read without waiting; `read_end` is closed.
std::string Drain(int read_end) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(read_end, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(n));
  close(read_end);
  return bytes;
}

TEST_F(OnPosix, FifoIsNeverWaitedForAndADeviceNeverCut) {
  ASSERT_EQ(mkfifo(Path("FIFO").c_str(), 0666), 0);
  // A hang would show as timeout's status, 124.
  const auto timed = [this](const std::vector<std::string>& args) {
    return RunUnder({"timeout", "30"}, args);
  };
  const ChildRun create = timed({"FIFO", "C", "1", "a"});
  EXPECT_EQ(create.status, 3) << "no reader: the open fails at once";
  EXPECT_EQ(create.out, ProblemOpening());
  // With a reader, a new record goes through in one plain write; an update
  // has no offsets to write at, and writes nothing.
  const int reader = open(Path("FIFO").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const ChildRun created = timed({"FIFO", "C", "1", "smith"});
  EXPECT_EQ(created.status, 0);
  EXPECT_EQ(created.out, "");
  const ChildRun update = timed({"FIFO", "U", "1", "a"});
  EXPECT_EQ(update.status, 5);
  EXPECT_EQ(update.out, ProblemWriting("FIFO"));
  EXPECT_EQ(Drain(reader), Overlaid(kBlank, 0, "SMITH"));
  const ChildRun device = Run({"/dev/null", "C", "1", "a"});
  EXPECT_EQ(device.status, 0) << "a device is written, not cut";
  EXPECT_EQ(device.out, "");
}

TEST_F(OnPosix, HelpOrVersionThatCannotBeShownIsAFailedWrite) {
  for (const char* option : {"--help", "--version"}) {
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    EXPECT_EQ(RunChildInto(Command({option}), dir_, full).status, 5) << option << " >/dev/full";
    close(full);
    // Standard output closed, as by >&-.
    const ChildRun closed = RunUnder({"sh", "-c", "exec \"$@\" >&-", "sh"}, {option});
    EXPECT_EQ(closed.status, 5) << option << " >&-";
  }
}

// kaldor /dev/stdout C 1 smith | od -c: the pipe's reader gets records, and
// never a message in their place: an update has nowhere to write, and says
// so by its status alone.
TEST_F(OnPosix, StandardOutputThatIsAPipeGetsTheRecord) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const ChildRun create = RunChildInto(Command({"/dev/stdout", "C", "1", "smith"}), dir_, pipe_ends[1]);
  EXPECT_EQ(create.status, 0);
  const ChildRun update = RunChildInto(Command({"/dev/stdout", "U", "1", "smith"}), dir_, pipe_ends[1]);
  EXPECT_EQ(update.status, 5);
  close(pipe_ends[1]);
  EXPECT_EQ(Drain(pipe_ends[0]), Overlaid(kBlank, 0, "SMITH"));
  // Another pipe as standard output still gets the message.
  ASSERT_EQ(mkfifo(Path("FIFO").c_str(), 0666), 0);
  const int reader = open(Path("FIFO").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_EQ(pipe(pipe_ends), 0);
  const ChildRun other = RunChildInto(Command({"FIFO", "U", "1", "smith"}), dir_, pipe_ends[1]);
  close(pipe_ends[1]);
  EXPECT_EQ(other.status, 5);
  EXPECT_EQ(Drain(pipe_ends[0]), ProblemWriting("FIFO"));
  close(reader);
}

// The kaldor that users get is loaded at a new address every run and needs
// no loader: a build that quietly became a fixed-address or a dynamic
// program passes every other test.
TEST(ShippedProgram, IsAStaticPositionIndependentExecutable) {
  if (std::string_view(KALDOR_EXE_LIBC) != "musl")
    GTEST_SKIP() << "only the musl build is shipped; this kaldor is on " << KALDOR_EXE_LIBC;
  EXPECT_EQ(ReadProgramHeaders().type, ET_DYN) << "not position-independent";
  EXPECT_TRUE(ProgramIsStatic()) << "names a dynamic loader";
}

}  // namespace
}  // namespace kaldor::testing
