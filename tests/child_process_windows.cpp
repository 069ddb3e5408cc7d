#include <windows.h>

#include "child_process.h"
#include "code_page_strings.h"

namespace kaldor::testing {
namespace {

// One argument as the C runtime's command-line parser reads it back: quoted
// when it is empty or holds a blank or a quote, with a quote and the
// backslashes before it escaped. A plain word goes as it is, as `cmd /c`
// wants its switch.
void AppendArgument(std::wstring& line, const std::wstring& arg) {
  const bool quoted = arg.empty() || arg.find_first_of(L" \t\n\v\"") != std::wstring::npos;
  if (quoted) line.push_back(L'"');
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line.push_back(c);
  }
  line.append(quoted ? 2 * backslashes : backslashes, L'\\');
  if (quoted) line.push_back(L'"');
}

// The caught stream of the run before may still be on its way out: its
// removal waits for the last handle to it, which wine closes a moment after
// the child has ended, and until then the name cannot be created again.
// Keeps the first error in `*failure`.
HANDLE CreateInheritable(const std::filesystem::path& path, DWORD* failure) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  for (int attempt = 1;; ++attempt) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    if (file != INVALID_HANDLE_VALUE) return file;
    if (attempt == 200 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
      if (*failure == 0) *failure = error;
      return file;
    }
    Sleep(10);
  }
}

// Starts `argv` in folder `dir` (the test's own when null) with the given
// standard handles, which it inherits; false, with the error in
// GetLastError(), when it cannot be started.
bool StartChild(const std::vector<std::wstring>& argv, const wchar_t* dir, HANDLE in, HANDLE out, HANDLE err,
                PROCESS_INFORMATION* process) {
  std::wstring line;
  for (const std::wstring& arg : argv) {
    if (!line.empty()) line.push_back(L' ');
    AppendArgument(line, arg);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  // wine, busy with many tests at once, now and then fails a start with an
  // internal error that the next try does not meet: a few more tries, for
  // that error alone.
  for (int tries = 1;; ++tries) {
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, dir, &startup, process))
      return true;
    if (GetLastError() != ERROR_INTERNAL_ERROR || tries == 5) return false;
    Sleep(50);
  }
}

}  // namespace

std::filesystem::path Beside(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return name;
  return std::filesystem::path(self).parent_path() / name;
}

ChildRun RunChild(const std::vector<std::string>& argv, const std::filesystem::path& dir) {
  std::vector<std::wstring> wide;
  for (const std::string& arg : argv) {
    wide.emplace_back();
    if (!FromCodePage(arg.c_str(), ConsoleCodePage(), &wide.back())) return {};
  }
  return RunChildW(wide, dir);
}

ChildRun RunChildW(const std::vector<std::wstring>& argv, const std::filesystem::path& dir) {
  ChildRun run;
  DWORD failure = 0;
  const HANDLE out = CreateInheritable(CaughtStream(dir, 1), &failure);
  const HANDLE err = CreateInheritable(CaughtStream(dir, 2), &failure);
  PROCESS_INFORMATION process{};
  if (failure == 0 && !StartChild(argv, dir.c_str(), INVALID_HANDLE_VALUE, out, err, &process))
    failure = GetLastError();
  if (failure == 0) {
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
  // Said where the test compares the error stream with nothing.
  if (failure != 0) run.err += "the child could not be started: error " + std::to_string(failure);
  return run;
}

std::string KaldorProgram() { return ToCodePage(Beside(L"kaldor.exe").c_str(), ConsoleCodePage()); }

// lock_holder.exe takes the lock, says "holding" on its standard output and
// keeps the lock until its standard input ends.
LockHolder::LockHolder(const std::filesystem::path& file, LockKind kind, std::int64_t offset,
                       std::int64_t length) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE in_read = nullptr;
  HANDLE in_write = nullptr;
  HANDLE out_read = nullptr;
  HANDLE out_write = nullptr;
  if (!CreatePipe(&in_read, &in_write, &inherit, 0)) return;
  if (!CreatePipe(&out_read, &out_write, &inherit, 0)) {
    CloseHandle(in_read);
    CloseHandle(in_write);
    return;
  }
  // The test's own ends stay in the test.
  SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  const std::vector<std::wstring> argv = {Beside(L"lock_holder.exe").wstring(), file.wstring(),
                                          kind == LockKind::kRead ? L"read" : L"write",
                                          std::to_wstring(offset), std::to_wstring(length)};
  PROCESS_INFORMATION process{};
  const bool started = StartChild(argv, nullptr, in_read, out_write, out_write, &process);
  CloseHandle(in_read);
  CloseHandle(out_write);
  if (started) {
    CloseHandle(process.hThread);
    process_ = reinterpret_cast<std::intptr_t>(process.hProcess);
    char said[16] = {};
    DWORD got = 0;
    holding_ = ReadFile(out_read, said, sizeof said, &got, nullptr) &&
               std::string(said, got).rfind("holding", 0) == 0;
  }
  CloseHandle(out_read);
  go_ = reinterpret_cast<std::intptr_t>(in_write);
}

void LockHolder::LetGo() {
  if (go_ != -1) CloseHandle(reinterpret_cast<HANDLE>(go_));
  go_ = -1;
  if (process_ != -1) {
    const auto process = reinterpret_cast<HANDLE>(process_);
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
  }
  process_ = -1;
}

}  // namespace kaldor::testing
