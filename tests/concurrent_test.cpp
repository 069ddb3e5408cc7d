// Two kaldor processes updating different fields of one record file at the
// same instant: neither may lose the other's field, nor touch any other byte.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "kaldor_fixture.h"

namespace kaldor::testing {
namespace {

// Starts `argv` in `dir` with its output thrown away; it waits until the
// write end of `gate` is closed everywhere, then execs.
pid_t StartAtGate(const std::vector<std::string>& argv, const fs::path& dir, const int gate[2]) {
  std::vector<std::string> copies(argv);
  std::vector<char*> pointers;
  for (std::string& arg : copies) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(gate[1]);
    char byte = 0;
    while (read(gate[0], &byte, 1) > 0) {
    }
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0 || chdir(dir.c_str()) != 0)
      _exit(126);
    execvp(pointers[0], pointers.data());
    _exit(127);
  }
  return child;
}

int Wait(pid_t child) {
  int status = 0;
  if (child <= 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class Concurrent : public Kaldor {};

TEST_F(Concurrent, UpdatesOfDifferentFieldsBothLand) {
  // KALDOR_CONCURRENT_ROUNDS sets a longer run for a measurement.
  const char* setting = std::getenv("KALDOR_CONCURRENT_ROUNDS");
  const int rounds = setting != nullptr ? std::atoi(setting) : 500;
  // The fields interleave, so each process writes two runs of bytes
  // around the other's.
  const std::vector<std::string> first = Command({"REC.DAT", "U", "1", "smith", "3", "4/7/91", "5", "abc"});
  const std::vector<std::string> second = Command({"REC.DAT", "U", "2", "jones", "4", "main street"});
  const std::string before = std::string(312, '.') + "tail";
  std::string expected = Put(before, 0, "SMITH" + std::string(25, ' '));
  expected = Put(expected, 30, "JONES" + std::string(15, ' '));
  expected = Put(expected, 50, "04-07-91");
  expected = Put(expected, 58, "MAIN STREET" + std::string(29, ' '));
  expected = Put(expected, 98, "ABC");
  int lost = 0;
  for (int round = 0; round < rounds; ++round) {
    WriteBytes(Path("REC.DAT"), before);
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    const pid_t a = StartAtGate(first, dir_, gate);
    const pid_t b = StartAtGate(second, dir_, gate);
    close(gate[0]);
    close(gate[1]);  // both go
    const int status_a = Wait(a);
    const int status_b = Wait(b);
    ASSERT_EQ(status_a, 0) << "round " << round;
    ASSERT_EQ(status_b, 0) << "round " << round;
    if (ReadBytes(Path("REC.DAT")) != expected) ++lost;
  }
  EXPECT_EQ(lost, 0) << "rounds with a field lost or a byte changed, of " << rounds;
  std::cout << rounds << " rounds, " << lost << " with a field lost or a byte changed\n";
}

}  // namespace
}  // namespace kaldor::testing
