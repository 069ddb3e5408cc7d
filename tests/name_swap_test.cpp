// An update whose name is swapped under it, as a hostile neighbour would
// swap it: the name, a symbolic link, turns by rename between the record and
// something else while updates run. Each update writes the record or fails:
// none ends with status 0 and the record unchanged, and none writes its
// message into what it did not update. A FIFO that takes the name's place
// between the update's look at the name and its open is opened, which lets
// a program waiting on it go on (the system offers no open that looks
// without opening and that every sandbox allows): that row holds the status
// only.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "kaldor_fixture.h"

extern char** environ;

namespace kaldor::testing {
namespace {

// The most updates a row runs, and the most time it takes: enough for the
// race to be lost hundreds of times over by a tool that trusts the name.
// Under an emulator (KALDOR_TEST_WRAPPER: a cross build's tests), where each
// run costs the emulator's start, a quarter of the time: the race is the
// host kernel's there too, and this machine's own build runs it in full.
constexpr int kMostRuns = 2000;
const auto kMostTime =
    std::getenv("KALDOR_TEST_WRAPPER") != nullptr && *std::getenv("KALDOR_TEST_WRAPPER") != '\0'
        ? std::chrono::milliseconds(1500)
        : std::chrono::milliseconds(6000);

class NameSwap : public Kaldor {
 protected:
  // Runs kaldor with `args`, its standard output `out`, its error stream
  // nowhere; its exit status, or -1.
  int Spawn(const std::vector<std::string>& args, int out) {
    const std::vector<std::string> command = Command(args);
    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
};

TEST_F(NameSwap, AnUpdateWritesTheRecordOrFails) {
  const struct {
    const char* what;
    std::string target;  ///< what the name turns to, besides the record
  } rows[] = {
      {"the null device", "/dev/null"},
      {"the zero device", "/dev/zero"},
      {"a FIFO that a reader waits on in its open", "FIFO"},
      {"a record that another program locks, which takes kaldor's output", "OUT"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string real = Path("REAL").string();
    const std::string link = Path("link").string();
    WriteBytes(real, kBlank);
    std::remove(link.c_str());
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    const std::string target = row.target[0] == '/' ? row.target : Path(row.target).string();

    // The FIFO's reader, a process of its own, that opens it again and again.
    pid_t reader = -1;
    if (row.target == "FIFO") {
      ASSERT_EQ(mkfifo(target.c_str(), 0666), 0);
      reader = fork();
      ASSERT_GE(reader, 0);
      if (reader == 0) {
        for (;;) {
          const int fd = open(target.c_str(), O_RDONLY);
          if (fd >= 0) close(fd);
        }
      }
    }
    // The other record, with kaldor's output appended to it, and this
    // process's write lock on all of it.
    int out = open("/dev/null", O_WRONLY);
    const std::string other_record = std::string(311, 'o') + "F";
    if (row.target == "OUT") {
      close(out);
      WriteBytes(target, other_record);
      out = open(target.c_str(), O_WRONLY | O_APPEND);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      ASSERT_EQ(fcntl(out, F_SETLK, &lock), 0);
    }
    ASSERT_GE(out, 0);

    std::atomic<bool> stop{false};
    std::thread swapper([&] {
      const std::string turn = Path("turn").string();
      while (!stop) {
        for (const std::string* to : {&target, &real}) {
          if (symlink(to->c_str(), turn.c_str()) == 0) (void)rename(turn.c_str(), link.c_str());
        }
      }
    });
    int lost = 0;
    int written = 0;
    int refused = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kMostRuns && std::chrono::steady_clock::now() - start < kMostTime; ++i) {
      const std::string value = "v" + std::to_string(10000 + i);
      const int status = Spawn({link, "U", "1", value}, out);
      if (status != 0) {
        ++refused;
        continue;
      }
      ++written;
      std::string upper = value;
      upper[0] = 'V';
      if (ReadBytes(real).substr(0, upper.size()) != upper) ++lost;
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(lost, 0) << "updates that ended with status 0 and left the record as it was, of " << written;
    EXPECT_GT(written, 0) << "no update reached the record";
    EXPECT_GT(refused, 0) << "no update met " << row.what << ": the swap was never seen";
    if (reader > 0) {
      kill(reader, SIGKILL);
      waitpid(reader, nullptr, 0);
      std::remove(target.c_str());
    }
    close(out);
    if (row.target == "OUT") {
      const std::string left = ReadBytes(target);
      EXPECT_TRUE(left == other_record) << "the other record is not as it was: " << left.size() << " bytes, "
                                        << left.substr(std::min(left.size(), other_record.size()), 80);
    }
  }
}

}  // namespace
}  // namespace kaldor::testing
