// Runs a program once and prints the peak resident memory of that run, in
// KiB, and its exit status. The peak is the program's own (VmHWM of its
// image, read when it is about to exit): the rusage figure would also count
// the memory of the process it was started from.
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long PeakKib(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  std::FILE* status = std::fopen(path, "r");
  if (status == nullptr) return -1;
  long kib = -1;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
  }
  std::fclose(status);
  return kib;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: peak_memory PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const pid_t child = fork();
  if (child == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  // Stopped after the exec: have it stop once more as it exits.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
    std::fprintf(stderr, "peak_memory: %s did not start\n", argv[1]);
    return 1;
  }
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT);
  ptrace(PTRACE_CONT, child, nullptr, nullptr);
  long kib = -1;
  while (waitpid(child, &status, 0) == child) {
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    int signal = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      kib = PeakKib(child);
    } else if (WIFSTOPPED(status)) {
      signal = WSTOPSIG(status);  // passed on as it came
    }
    ptrace(PTRACE_CONT, child, nullptr, signal);
  }
  if (!WIFEXITED(status)) {
    std::fprintf(stderr, "peak_memory: %s did not exit\n", argv[1]);
    return 1;
  }
  std::printf("%ld KiB, status %d\n", kib, WEXITSTATUS(status));
  return 0;
}
