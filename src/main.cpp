#include <cstdio>

#include "run.h"

#ifdef _WIN32
#include "windows/code_page.h"
#endif

namespace {

int Start(int argc, char** argv, wchar_t** wide_argv = nullptr) {
  // Fully buffered even on a terminal, so that a message goes out in one
  // write, and the same 1 KiB with every C library: the usage text and the
  // echo of a typical call. A buffer of our own costs no allocation and no
  // system call to set up; one of this size keeps the program's zeroed data
  // in the page of its other data, so that starting it maps nothing more.
  static char buffer[1024];
  (void)std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
#if defined(KALDOR_DOS)
  // The DOS start-up gives no argument at all for a line the shell may have cut.
  if (argc == 0) return kaldor::RefuseACutLine(stdout);
#endif
  return kaldor::Run(argc, argv, stdout, wide_argv);
}

}  // namespace

#ifdef _WIN32
// The command line arrives in UTF-16, not in the ANSI code page that a
// narrow argument list would give; each argument is taken in the console's
// code page, the bytes a batch file or a console user typed, and the file's
// name is also kept as it came.
int wmain(int argc, wchar_t** wide_argv) {
  // A command line holds at most 32,767 UTF-16 units, so at most half as many
  // arguments, and no code page takes more than four bytes for one unit.
  constexpr int kMaxUnits = 32767;
  static char bytes[4 * kMaxUnits + kMaxUnits / 2 + 2];
  static char* argv[kMaxUnits / 2 + 2];
  if (argc > kMaxUnits / 2 + 1) argc = kMaxUnits / 2 + 1;
  const unsigned code_page = kaldor::ConsoleCodePage();
  char* next = bytes;
  for (int i = 0; i < argc; ++i) {
    const std::size_t room = sizeof bytes - static_cast<std::size_t>(next - bytes);
    // The command line's limit leaves room for every argument; should it
    // not, the rest are empty rather than written past the end.
    if (room == 0) {
      static char empty[] = "";
      argv[i] = empty;
      continue;
    }
    argv[i] = next;
    next += kaldor::ToCodePage(wide_argv[i], code_page, next, room) + 1;
  }
  argv[argc] = nullptr;
  // The file is opened by the name Windows handed over, never by a copy
  // made through a code page, which would turn a letter it lacks into `?`.
  return Start(argc, argv, wide_argv);
}
#else
int main(int argc, char** argv) { return Start(argc, argv); }
#endif
