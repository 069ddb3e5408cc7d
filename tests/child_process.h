// Runs another program for a test and catches what it prints.
#ifndef KALDOR_TESTS_CHILD_PROCESS_H
#define KALDOR_TESTS_CHILD_PROCESS_H

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kaldor::testing {

struct ChildRun {
  int status = -1;  ///< the exit status; -1 when the program did not start or end normally
  int signal = 0;   ///< the signal that ended it; 0 when none did (always 0 on Windows)
  std::string out;  ///< the bytes of its standard output, untranslated
  std::string err;  ///< the bytes of its error stream
};

/// The bytes of a file; empty when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// Where RunChild catches a child's standard output (1) or error stream (2).
inline std::filesystem::path CaughtStream(const std::filesystem::path& dir, int stream) {
  return dir / (stream == 1 ? ".stdout" : ".stderr");
}

/// Moves what a child left in its caught streams into `run`, and removes them.
inline void TakeCaughtStreams(const std::filesystem::path& dir, ChildRun* run) {
  run->out = ReadBytes(CaughtStream(dir, 1));
  run->err = ReadBytes(CaughtStream(dir, 2));
  std::error_code ignored;
  std::filesystem::remove(CaughtStream(dir, 1), ignored);
  std::filesystem::remove(CaughtStream(dir, 2), ignored);
}

/// Runs `argv` (argv[0] is the program, looked up on the search path when it
/// has no folder) in folder `dir`, with its standard output and error stream
/// caught in files there, and waits for it to end. On Windows the arguments
/// are text of the console's code page, as kaldor receives them.
ChildRun RunChild(const std::vector<std::string>& argv, const std::filesystem::path& dir);

/// The full name of the kaldor program built beside the tests, in the text
/// that RunChild takes.
std::string KaldorProgram();

enum class LockKind { kRead, kWrite };

/// Another program that shares the record file: a child process that holds
/// a lock on `length` bytes of `file` at `offset` (0: to the end and beyond)
/// from its start until it is let go. POSIX record locks on POSIX systems,
/// LockFileEx on Windows.
class LockHolder {
 public:
  LockHolder(const std::filesystem::path& file, LockKind kind, std::int64_t offset, std::int64_t length);
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  ~LockHolder() { LetGo(); }

  /// Whether the child reported that it holds the lock.
  bool Holding() const { return holding_; }

  /// Tells the child to let go and waits until it has ended.
  void LetGo();

 private:
  bool holding_ = false;
  std::intptr_t process_ = -1;  ///< the child's process id, or its process handle on Windows
  std::intptr_t go_ = -1;       ///< the pipe whose end tells it to let go
};

#ifdef _WIN32
/// RunChild with the command line in UTF-16, as Windows delivers it.
ChildRun RunChildW(const std::vector<std::wstring>& argv, const std::filesystem::path& dir);

/// The file `name` beside the test program: a program built there, or a
/// file of the sources that the build copies there.
std::filesystem::path Beside(const wchar_t* name);
#else
/// Starts `argv` in `dir` with its standard streams on /dev/null; it waits
/// until the write end of the pipe `gate` is closed everywhere, then runs.
/// Returns its process id.
int StartAtGate(const std::vector<std::string>& argv, const std::filesystem::path& dir, const int gate[2]);

/// RunChild with standard output on the descriptor `out` (such as a pipe
/// whose reader has gone) instead of a caught file.
ChildRun RunChildInto(const std::vector<std::string>& argv, const std::filesystem::path& dir, int out);

/// Waits for the child `pid`; its exit status, or -1 when it did not exit.
/// `*signal`, when given, becomes the signal that ended it, or 0.
int WaitForExit(int pid, int* signal = nullptr);
#endif

}  // namespace kaldor::testing

#endif  // KALDOR_TESTS_CHILD_PROCESS_H
