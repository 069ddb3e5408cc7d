// Two kaldor processes updating different fields of one record file at the
// same instant: neither may lose the other's field, nor touch any other byte.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "kaldor_fixture.h"

namespace kaldor::testing {
namespace {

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
  std::string expected = Overlaid(before, 0, "SMITH" + std::string(25, ' '));
  expected = Overlaid(expected, 30, "JONES" + std::string(15, ' '));
  expected = Overlaid(expected, 50, "04-07-91");
  expected = Overlaid(expected, 58, "MAIN STREET" + std::string(29, ' '));
  expected = Overlaid(expected, 98, "ABC");
  int lost = 0;
  for (int round = 0; round < rounds; ++round) {
    WriteBytes(Path("REC.DAT"), before);
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    const pid_t a = StartAtGate(first, dir_, gate);
    const pid_t b = StartAtGate(second, dir_, gate);
    close(gate[0]);
    close(gate[1]);  // both go
    const int status_a = WaitForExit(a);
    const int status_b = WaitForExit(b);
    ASSERT_EQ(status_a, 0) << "round " << round;
    ASSERT_EQ(status_b, 0) << "round " << round;
    if (ReadBytes(Path("REC.DAT")) != expected) ++lost;
  }
  EXPECT_EQ(lost, 0) << "rounds with a field lost or a byte changed, of " << rounds;
  std::cout << rounds << " rounds, " << lost << " with a field lost or a byte changed\n";
}

}  // namespace
}  // namespace kaldor::testing
