#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child_process.h"

namespace kaldor::testing {

ChildRun RunChild(const std::vector<std::string>& argv, const std::filesystem::path& dir) {
  const std::filesystem::path out_path = dir / ".stdout";
  const std::filesystem::path err_path = dir / ".stderr";
  std::vector<std::string> copies(argv);
  std::vector<char*> pointers;
  for (std::string& arg : copies) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(dir.c_str()) != 0)
      _exit(126);
    for (int fd : {in, out, err}) close(fd);
    execvp(pointers[0], pointers.data());
    _exit(127);
  }
  ChildRun run;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.out = ReadBytes(out_path);
  run.err = ReadBytes(err_path);
  std::error_code ignored;
  std::filesystem::remove(out_path, ignored);
  std::filesystem::remove(err_path, ignored);
  return run;
}

std::string KaldorProgram() { return KALDOR_EXE; }

}  // namespace kaldor::testing
