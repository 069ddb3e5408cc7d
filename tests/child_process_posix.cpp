/*
 * Starts test children with fork and execvp, and collects how they ended. RunChild goes through
 * RunChildInto, which forks, lets Exec set up the streams in the child, waits, and then reads the
 * caught files. StartAtGate and LockHolder instead leave a child running that blocks on a pipe
 * until its write end is closed, so the test decides when it goes on.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child_process.h"

namespace kaldor::testing {
namespace {

// The pointers execvp takes, into `copies`, ending with a null pointer.
std::vector<char*> Pointers(std::vector<std::string>& copies) {
  std::vector<char*> pointers;
  for (std::string& arg : copies) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In a child: moves `in`, `out` and `err` to the standard streams, enters
// `dir` and runs `argv`; never returns.
[[noreturn]] void Exec(std::vector<std::string> argv, const std::filesystem::path& dir, int in, int out,
                       int err) {
  // A failed open or dup in the caller arrives here as a negative descriptor and ends the child
  // with 126; 127 below means that execvp failed.
  if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
      chdir(dir.c_str()) != 0)
    _exit(126);
  for (int fd : {in, out, err}) {
    if (fd > 2) close(fd);
  }
  const std::vector<char*> pointers = Pointers(argv);
  execvp(pointers[0], pointers.data());
  _exit(127);
}

}  // namespace

ChildRun RunChildInto(const std::vector<std::string>& argv, const std::filesystem::path& dir, int out) {
  const pid_t child = fork();
  if (child == 0) {
    Exec(argv, dir, open("/dev/null", O_RDONLY),
         out >= 0 ? out : open(CaughtStream(dir, 1).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666),
         open(CaughtStream(dir, 2).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666));
  }
  ChildRun run;
  // The wait comes before the reading, so that the caught files hold all that the child itself
  // wrote.
  run.status = WaitForExit(child, &run.signal);
  TakeCaughtStreams(dir, &run);
  return run;
}

ChildRun RunChild(const std::vector<std::string>& argv, const std::filesystem::path& dir) {
  return RunChildInto(argv, dir, -1);
}

int StartAtGate(const std::vector<std::string>& argv, const std::filesystem::path& dir, const int gate[2]) {
  const pid_t child = fork();
  if (child == 0) {
    // The child's own copy of the write end would keep the pipe open, and the read below would
    // never see its end.
    close(gate[1]);
    char byte = 0;
    while (read(gate[0], &byte, 1) > 0) {
    }
    const int null = open("/dev/null", O_RDWR);
    Exec(argv, dir, null, dup(null), dup(null));
  }
  return child;
}

int WaitForExit(int pid, int* signal) {
  int status = 0;
  // A failed fork gives -1, which waitpid would take as any child; `*signal` stays as it was on
  // this path.
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
  if (signal != nullptr) *signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

LockHolder::LockHolder(const std::filesystem::path& file, LockKind kind, std::int64_t offset,
                       std::int64_t length) {
  int ready[2];
  int go[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return;
  if (pipe2(go, O_CLOEXEC) != 0) {
    close(ready[0]);
    close(ready[1]);
    return;
  }
  const pid_t child = fork();
  if (child == 0) {
    // A process of its own: a lock of the test's process would not stop a
    // kaldor it starts, and would go with the first file the test closes.
    close(ready[0]);
    close(go[1]);
    // A write lock needs a descriptor open for writing, a read lock one open for reading.
    const int handle = open(file.c_str(), kind == LockKind::kRead ? O_RDONLY : O_RDWR);
    struct flock lock {};
    lock.l_type = kind == LockKind::kRead ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = static_cast<off_t>(length);
    // F_SETLK fails at once instead of waiting when another process holds a conflicting lock, so
    // the test always gets its answer.
    const char said = handle >= 0 && fcntl(handle, F_SETLK, &lock) == 0 ? 'h' : 'f';
    if (write(ready[1], &said, 1) != 1) _exit(1);
    char byte = 0;
    while (read(go[0], &byte, 1) > 0) {
    }
    _exit(0);
  }
  // With this copy closed, a child that dies before it reports ends the read below with 0 bytes
  // instead of blocking it.
  close(ready[1]);
  close(go[0]);
  char said = 0;
  holding_ = child > 0 && read(ready[0], &said, 1) == 1 && said == 'h';
  close(ready[0]);
  process_ = child;
  go_ = go[1];
}

void LockHolder::LetGo() {
  // Closing comes before waiting, since the child exits only once its read ends. The resets to -1
  // make a second call, as from the destructor, do nothing.
  if (go_ >= 0) close(static_cast<int>(go_));
  go_ = -1;
  if (process_ > 0) WaitForExit(static_cast<int>(process_));
  process_ = -1;
}

std::string KaldorProgram() { return KALDOR_EXE; }

}  // namespace kaldor::testing
