#include <windows.h>

#include "child_process.h"

namespace kaldor::testing {
namespace {

// One argument as the C runtime's command-line parser reads it back: quoted,
// with a quote and the backslashes before it escaped.
void AppendQuoted(std::string& line, const std::string& arg) {
  line.push_back('"');
  std::size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    line.push_back(c);
  }
  line.append(2 * backslashes, '\\');
  line.push_back('"');
}

HANDLE CreateInheritable(const std::filesystem::path& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ChildRun RunChild(const std::vector<std::string>& argv, const std::filesystem::path& dir) {
  std::string line;
  for (const std::string& arg : argv) {
    if (!line.empty()) line.push_back(' ');
    AppendQuoted(line, arg);
  }
  ChildRun run;
  const HANDLE out = CreateInheritable(CaughtStream(dir, 1));
  const HANDLE err = CreateInheritable(CaughtStream(dir, 2));
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = INVALID_HANDLE_VALUE;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  if (out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
      CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.string().c_str(), &startup,
                     &process)) {
    DWORD code = 0;
    if (WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(process.hProcess, &code))
      run.status = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
  TakeCaughtStreams(dir, &run);
  return run;
}

// kaldor.exe is built beside the test program.
std::string KaldorProgram() {
  char self[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return "kaldor.exe";
  return (std::filesystem::path(self).parent_path() / "kaldor.exe").string();
}

}  // namespace kaldor::testing
