// Starts a program a given number of times, one after the other, and prints
// the mean wall time of one run from spawn to reaped exit, in microseconds.
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: spawn_timer RUNS PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const long runs = std::strtol(argv[1], nullptr, 10);
  if (runs <= 0) {
    std::fprintf(stderr, "spawn_timer: RUNS must be a positive number\n");
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1 /* O_WRONLY */, 0);
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < runs; ++i) {
    pid_t child = 0;
    if (posix_spawn(&child, argv[2], &actions, nullptr, argv + 2, environ) != 0) {
      std::perror("spawn_timer: posix_spawn");
      return 1;
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "spawn_timer: %s did not exit with status 0\n", argv[2]);
      return 1;
    }
  }
  const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%.1f\n", elapsed.count() / static_cast<double>(runs));
  return 0;
}
