// Runs a program once and prints the peak resident memory of that run, in
// KiB, and its exit status.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: peak_memory PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1 /* O_WRONLY */, 0);
  pid_t child = 0;
  if (posix_spawn(&child, argv[1], &actions, nullptr, argv + 1, environ) != 0) {
    std::perror("peak_memory: posix_spawn");
    return 1;
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) {
    std::fprintf(stderr, "peak_memory: %s did not exit\n", argv[1]);
    return 1;
  }
  std::printf("%ld KiB, status %d\n", usage.ru_maxrss, WEXITSTATUS(status));
  return 0;
}
