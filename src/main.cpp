#include <cstdio>

#include "run.h"

#ifdef _WIN32
#include <string>
#include <vector>

#include "code_page_windows.h"
#endif

namespace {

int Start(int argc, char** argv) {
  // Fully buffered even on a terminal, so that a message goes out in one
  // write; a buffer of our own costs no system call to set up.
  static char buffer[BUFSIZ];
  (void)std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  return kaldor::Run(argc, argv, stdout);
}

}  // namespace

#ifdef _WIN32
// The command line arrives in UTF-16, not in the ANSI code page that a
// narrow argument list would give; each argument is taken in the console's
// code page, the bytes a batch file or a console user typed.
int wmain(int argc, wchar_t** wide_argv) {
  const unsigned code_page = kaldor::ConsoleCodePage();
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(kaldor::ToCodePage(wide_argv[i], code_page));
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return Start(argc, argv.data());
}
#else
int main(int argc, char** argv) { return Start(argc, argv); }
#endif
