// End-to-end cases of the Windows build: the console's line ends and code
// page, and the ways the C runtime reports a failed open.
#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "code_page_strings.h"
#include "kaldor_fixture.h"

namespace kaldor::testing {
namespace {

// This file's cases, by a name of their own.
class OnWindows : public Kaldor {};

// The code-page cases are written in code page 437, the OEM code page of an
// English Windows and of wine; a process with no console has it.
constexpr unsigned kCasesCodePage = 437;

std::wstring Wide(const std::string& text) {
  std::wstring wide;
  EXPECT_TRUE(FromCodePage(text.c_str(), ConsoleCodePage(), &wide)) << text;
  return wide;
}

TEST_F(OnWindows, ConsoleLinesEndWithCarriageReturnAndLineFeed) {
  const ChildRun usage = Run({"REC.DAT"});
  EXPECT_EQ(usage.status, 1);
  const std::string head = "\r\nIncorrect syntax on call.  The correct syntax is:               \r\n";
  const std::string tail = "\r\n\r\nProgram name = KALDOR\r\nArgument 1 = REC.DAT\r\n";
  ASSERT_GT(usage.out.size(), head.size() + tail.size());
  EXPECT_EQ(usage.out.substr(0, head.size()), head);
  EXPECT_EQ(usage.out.substr(usage.out.size() - tail.size()), tail);
  EXPECT_EQ(usage.out.find("\r\r"), std::string::npos);

  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{"REC.DAT", "x"}, 2, Console(BadMode("X"))},
      {{"REC.DAT", "C", "17", "x"}, 4, Console(BadField("17"))},
      {{"REC.DAT", "U"}, 3, Console(NoSuchFile("REC.DAT"))},
      {{".", "U"}, 3, Console(AccessDenied("."))},
      {{"a*b", "C"}, 3, Console(ProblemOpening())},
  };
  for (const auto& c : cases) {
    const ChildRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << c.out;
    EXPECT_EQ(run.out, c.out);
  }
}

TEST_F(OnWindows, ArgumentsReachTheProgramAsTyped) {
  WriteBytes(Path("REC.DAT"), "kept");
  // No wildcard is expanded, and quotes and backslashes arrive as sent.
  const ChildRun run = Run({"*.DAT", "a b\\\"c\\", "%1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.substr(run.out.find("Argument 1")),
            "Argument 1 = *.DAT\r\nArgument 2 = a b\\\"c\\\r\nArgument 3 = %1\r\n");
  ASSERT_EQ(Run({"REC.DAT", "C", "1", "*.DAT"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), Overlaid(kBlank, 0, "*.DAT"));
}

TEST_F(OnWindows, RecordFileIsNeverTranslated) {
  ASSERT_EQ(Run({"REC.DAT", "C", "1", "a\nb", "15", "\n\n\n\n\n"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), Overlaid(Overlaid(kBlank, 0, "A\nB"), 307, "\n\n\n\n"));
  ASSERT_EQ(Run({"REC.DAT", "U", "2", "\r\n"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("REC.DAT")),
            Overlaid(Overlaid(Overlaid(kBlank, 0, "A\nB"), 307, "\n\n\n\n"), 30, "\r\n"));
}

// The C runtime reports a missing folder on the way as a missing file, and
// refuses a folder's name as it refuses a read-only file.
TEST_F(OnWindows, FailedOpenIsReportedAsTheRuntimeClassifiesIt) {
  WriteBytes(Path("PLAIN"), "kept");
  fs::create_directory(Path("FOLDER"));
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"PLAIN\\REC.DAT", "C"}, NoSuchFile("PLAIN\\REC.DAT")},
      {{"FOLDER", "U", "1", "x"}, AccessDenied("FOLDER")},
      {{"FOLDER", "C"}, AccessDenied("FOLDER")},
      {{"REC?.DAT", "C"}, ProblemOpening()},
  };
  for (const auto& c : cases) {
    const ChildRun run = Run(c.args);
    EXPECT_EQ(run.status, 3) << c.args[0];
    EXPECT_EQ(run.out, Console(c.message));
  }
  EXPECT_EQ(ReadBytes(Path("PLAIN")), "kept");
}

TEST_F(OnWindows, FileOpenedWithoutSharingIsRefused) {
  WriteBytes(Path("REC.DAT"), "kept");
  const HANDLE held = CreateFileA(Path("REC.DAT").string().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  for (const char* mode : {"C", "U"}) {
    const ChildRun run = Run({"REC.DAT", mode, "1", "smith"});
    EXPECT_EQ(run.status, 3) << mode;
    EXPECT_EQ(run.out, Console(AccessDenied("REC.DAT")));
  }
  CloseHandle(held);
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), "kept");
}

TEST_F(OnWindows, FailedWriteIsReportedNotHiddenAsSuccess) {
  // Wine shows the host's full device on drive Z:; Windows has no such device.
  const std::string full = "Z:\\dev\\full";
  const HANDLE device = CreateFileA(full.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (device == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no " << full << " here";
  CloseHandle(device);
  for (const char* mode : {"C", "U"}) {
    const ChildRun run = Run({full, mode, "1", "smith"});
    EXPECT_EQ(run.status, 5) << mode;
    EXPECT_EQ(run.out, Console(ProblemWriting(full)));
  }
}

TEST_F(OnWindows, NamedPipeGetsANewRecordAndNoUpdate) {
  const std::string name = "\\\\.\\pipe\\kaldor-test-" + std::to_string(GetCurrentProcessId());
  // A new instance for each run, with room for a whole record, read once
  // the run has ended.
  const auto run_into_pipe = [&](const char* mode, std::string* got) {
    const HANDLE pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                         4096, 4096, 0, nullptr);
    EXPECT_NE(pipe, INVALID_HANDLE_VALUE);
    const ChildRun run = Run({name, mode, "1", "smith"});
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) got->append(buffer, read);
    CloseHandle(pipe);
    return run;
  };
  std::string created;
  const ChildRun create = run_into_pipe("C", &created);
  EXPECT_EQ(create.status, 0);
  EXPECT_EQ(create.out, "");
  EXPECT_EQ(created, Overlaid(kBlank, 0, "SMITH"));
  std::string updated;
  const ChildRun update = run_into_pipe("U", &updated);
  EXPECT_EQ(update.status, 5);
  EXPECT_EQ(update.out, Console(ProblemWriting(name)));
  EXPECT_EQ(updated, "");
}

// The spellings of `rest` (a name in the DOS devices' folder, such as
// pipe\\NAME) that Windows reads as that name: the prefixes that lead into the
// folder, with either slash; the folder's names for itself; and, where
// Windows resolves them, `.`, `..` (which climb no higher than the device),
// trailing dots and blanks, and more than eight components. With
// `literal`, the prefixes that Windows leaves as they are, \\?\\ and \\??\\.
std::vector<std::string> Spellings(const std::string& rest, bool literal) {
  std::vector<std::string> out;
  if (literal) {
    for (const char* prefix : {"\\\\?\\", "\\??\\"}) {
      for (const char* alias : {"", "Global\\", "GLOBAL\\GLOBAL\\", "GLOBALROOT\\??\\",
                                "GLOBALROOT\\DosDevices\\", "GLOBALROOT\\GLOBAL??\\"})
        out.push_back(prefix + std::string(alias) + rest);
    }
    return out;
  }
  for (const char* prefix : {"\\\\.\\", "//./", "//?/", "\\\\?/", "\\\\.\\\\", "/\\./"}) {
    for (const char* detour :
         {"", "..\\", ".\\", "x\\..\\", "x\\..\\..\\..\\",
          "a\\b\\c\\d\\e\\f\\g\\..\\..\\..\\..\\..\\..\\..\\", "Global\\", "GLOBALROOT\\DosDevices\\"})
      out.push_back(prefix + std::string(detour) + rest);
  }
  return out;
}

// An update of a named pipe opens nothing: a server waiting for a client
// keeps waiting, whichever way its pipe runs and however its name is spelt.
TEST_F(OnWindows, AnUpdateOfANamedPipeConnectsToNoServer) {
  for (const DWORD access : {DWORD{PIPE_ACCESS_DUPLEX}, DWORD{PIPE_ACCESS_INBOUND}}) {
    const std::string base =
        "kaldor-update-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(access);
    const std::string name = "\\\\.\\pipe\\" + base;
    const HANDLE pipe = CreateNamedPipeA(name.c_str(), access | FILE_FLAG_OVERLAPPED,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    OVERLAPPED connect{};
    connect.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_FALSE(ConnectNamedPipe(pipe, &connect));
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING)) << "no client yet";
    std::vector<std::string> spellings = {
        "\\\\127.0.0.1\\pipe\\" + base,
        "\\\\?\\UNC\\.\\pipe\\" + base,
        "\\\\.\\UNC\\localhost\\pipe\\" + base,
        "//localhost/PIPE/" + base,
    };
    if (access == PIPE_ACCESS_DUPLEX) {  // the whole table once
      // A drive's own folder, which the parent's environment sets (=X:),
      // may be the pipe folder: X:NAME is then the pipe.
      EXPECT_TRUE(SetEnvironmentVariableA("=X:", "\\\\.\\pipe\\"));
      EXPECT_TRUE(SetEnvironmentVariableA("=Q:", "\\\\.\\GLOBALROOT\\Device\\NamedPipe\\"));
      spellings.insert(spellings.end(), {"X:" + base, "Q:" + base});
      for (const bool literal : {false, true}) {
        for (const std::string& rest :
             {"pipe\\" + base, "PIPE\\" + base, "pipe.\\" + base, "GLOBALROOT\\Device\\NamedPipe\\" + base,
              "GLOBALROOT\\Device.\\NamedPipe\\" + base}) {
          // Windows strips no trailing dot from a name it leaves as it is.
          if (literal && rest.find(".\\") != std::string::npos) continue;
          for (const std::string& spelling : Spellings(rest, literal)) spellings.push_back(spelling);
        }
      }
    } else {
      spellings.push_back(name);
    }
    for (const std::string& spelling : spellings) {
      const ChildRun run = Run({spelling, "U", "1", "smith"});
      EXPECT_EQ(run.status, 5) << spelling << " " << access;
      EXPECT_EQ(run.out, Console(ProblemWriting(spelling))) << spelling;
      ASSERT_EQ(WaitForSingleObject(connect.hEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT))
          << spelling << ": the server saw a client come and go";
    }
    SetEnvironmentVariableA("=X:", nullptr);
    SetEnvironmentVariableA("=Q:", nullptr);
    CancelIo(pipe);
    CloseHandle(connect.hEvent);
    CloseHandle(pipe);
  }
}

// The same spellings of a plain file are the file: written. A share's root
// is as high as `..` climbs, so \\SERVER\share\..\pipe\R.DAT is a file on the
// share, not a pipe: its open is tried (and fails here, with no such server).
TEST_F(OnWindows, SpellingsOfAFileAreTheFile) {
  const std::string folder = fs::absolute(dir_).string();
  for (const bool literal : {false, true}) {
    for (const std::string& spelling : Spellings(folder + "\\R.DAT", literal)) {
      // The folder's names for itself lead to the drive letters only where they are links.
      if (spelling.find("GLOBALROOT") != std::string::npos && spelling.find("??") == std::string::npos &&
          spelling.find("DosDevices") == std::string::npos)
        continue;
      WriteBytes(Path("R.DAT"), kBlank);
      const ChildRun run = Run({spelling, "U", "1", "smith"});
      // wine has not every one of the folder's names for itself.
      if (run.status == 3 &&
          (spelling.find("GLOBAL") != std::string::npos || spelling.find("Global") != std::string::npos))
        continue;
      EXPECT_EQ(run.status, 0) << spelling << ": " << run.out;
      EXPECT_EQ(ReadBytes(Path("R.DAT")), Overlaid(kBlank, 0, "SMITH")) << spelling;
    }
  }
  const ChildRun share = Run({"\\\\srv\\share\\..\\pipe\\R.DAT", "U", "1", "smith"});
  EXPECT_EQ(share.status, 3) << "taken for a pipe: " << share.out;
}

// One rule on every system: a device takes a new record, and an update of
// one has nowhere to write a field at.
TEST_F(OnWindows, AnUpdateOfADeviceIsAFailedWrite) {
  // The console's names open only where there is a console (under CTest and
  // wine there is none: there they cannot be opened at all, status 3).
  std::vector<std::string> devices = {"NUL"};
  const HANDLE console = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
  if (console != INVALID_HANDLE_VALUE) {
    CloseHandle(console);
    devices.insert(devices.end(), {"CONOUT$", "CON"});
  }
  for (const std::string& device : devices) {
    const ChildRun run = Run({device, "U", "1", "smith"});
    EXPECT_EQ(run.status, 5) << device;
    EXPECT_EQ(run.out, Console(ProblemWriting(device)));
  }
  EXPECT_EQ(Run({"NUL", "C", "1", "smith"}).status, 0);
  EXPECT_EQ(Run({"NUL", "U"}).status, 0) << "nothing to write, nothing failed";
}

// A lock on a device or a pipe is no lock on a record: another program's
// stops no create of one.
TEST_F(OnWindows, AnotherProgramsLockOnADeviceStopsNoCreate) {
  LockHolder holder("NUL", LockKind::kWrite, 0, 0);
  if (!holder.Holding()) GTEST_SKIP() << "NUL takes no lock here";
  const ChildRun run = Run({"NUL", "C", "1", "smith"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
}

// The whole point of the console's code page: a batch file saved in it hands
// kaldor its own bytes, and they are what the record holds and the echo shows.
TEST_F(OnWindows, BatchFileInTheConsoleCodePageStoresItsOwnBytes) {
  if (ConsoleCodePage() != kCasesCodePage) GTEST_SKIP() << "the console's code page is " << ConsoleCodePage();
  fs::copy_file(Wide(program_), Path("kaldor.exe"));
  std::string high;  // every byte from 0x80 up: letters, signs and box lines
  for (int byte = 0x80; byte <= 0xFF; ++byte) high.push_back(static_cast<char>(byte));
  const std::string batch[] = {
      "@ECHO OFF",
      "kaldor.exe CP.DAT C 1 M\x81ller 2 J\x9Brgensen 4 \"Mu\xA4oz \x8E\x99\x9A\" 5 \x84\x94\x81",
      "kaldor.exe CP.DAT U 7 " + high.substr(0, 40) + " 8 " + high.substr(40, 40) + " 10 " +
          high.substr(80, 30) + " 13 " + high.substr(110),
      "kaldor.exe M\x81ller \"\xEA\xE4 \x9A\" 1",
  };
  std::string text;
  for (const std::string& line : batch) text += line + "\r\n";
  WriteBytes(Path("CP.BAT"), text);
  const ChildRun run = RunChildW({L"cmd", L"/c", L"CP.BAT"}, dir_);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            Console(kUsageText + "Argument 1 = M\x81ller\nArgument 2 = \xEA\xE4 \x9A\nArgument 3 = 1\n"));
  std::string expected = Overlaid(kBlank, 0, "M\x81LLER");
  expected = Overlaid(expected, 30, "J\x9BRGENSEN");
  expected = Overlaid(expected, 58, "MU\xA4OZ \x8E\x99\x9A");
  expected = Overlaid(expected, 98, "\x84\x94\x81");
  expected = Overlaid(expected, 105, high.substr(0, 40));
  expected = Overlaid(expected, 145, high.substr(40, 40));
  expected = Overlaid(expected, 205, high.substr(80, 30));
  expected = Overlaid(expected, 247, high.substr(110));
  EXPECT_EQ(ReadBytes(Path("CP.DAT")), expected);
}

TEST_F(OnWindows, CharacterOutsideTheCodePageBecomesItsDefaultCharacter) {
  if (ConsoleCodePage() != kCasesCodePage) GTEST_SKIP() << "the console's code page is " << ConsoleCodePage();
  const std::wstring exe = Wide(program_);
  ChildRun run =
      RunChildW({exe, L"REC.DAT", L"C", L"1", L"M\u00FCller \u4E2D", L"2", L"\uFF3C\uFF02\u20AC"}, dir_);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), Overlaid(Overlaid(kBlank, 0, "M\x81LLER ?"), 30, "???"));

  run = RunChildW({exe, L"\u00FC\u4E2D"}, dir_);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, Console(kUsageText + "Argument 1 = \x81?\n"));

  // A full-width backslash is no path separator: the name, with it, stays in its folder.
  fs::create_directory(Path("SUB"));
  run = RunChildW({exe, L"..\uFF3CUP.DAT", L"C", L"1", L"x"}, Path("SUB"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadBytes(Path("SUB") / L"..\uFF3CUP.DAT"), Overlaid(kBlank, 0, "X"));
  EXPECT_FALSE(fs::exists(Path("UP.DAT")));
}

// The file opened is the one named, by the UTF-16 name Windows handed over,
// whatever the console's code page lacks: a letter it has no byte for would
// become `?`, which can make a prefix (\\?\\, \\??\\) of a name. The echo and
// the messages show the name in the code page.
TEST_F(OnWindows, TheFileNamedIsTheFileWritten) {
  if (ConsoleCodePage() != kCasesCodePage) GTEST_SKIP() << "the console's code page is " << ConsoleCodePage();
  const std::wstring exe = Wide(program_);
  const std::wstring folder = fs::absolute(dir_).wstring();
  ChildRun run = RunChildW({exe, L"\u0416.DAT", L"C", L"1", L"zhe"}, dir_);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadBytes(dir_ / L"\u0416.DAT"), Overlaid(kBlank, 0, "ZHE"));
  run = RunChildW({exe, L"\u0416.DAT", L"U", L"99", L"x"}, dir_);
  EXPECT_EQ(run.out, Console(BadField("99")));
  run = RunChildW({exe, L"\u0416\u0416.DAT", L"U", L"1", L"x"}, dir_);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out, Console(NoSuchFile("??.DAT")));
  // \€€\C:\...\Q2.DAT and \\Ж\C:\...\Q.DAT name no file: once they became \??\ and \\?\.
  for (const std::wstring& name :
       std::vector<std::wstring>{L"\\\u20AC\u20AC\\" + folder + L"\\Q2.DAT",
                                 L"\\\\\u0416\\" + folder + L"\\Q.DAT", L"\\\\\u0416\\pipe\\kaldor-none"}) {
    run = RunChildW({exe, name, L"C", L"1", L"x"}, dir_);
    EXPECT_EQ(run.status, 3);
  }
  EXPECT_FALSE(fs::exists(dir_ / L"Q2.DAT"));
  EXPECT_FALSE(fs::exists(dir_ / L"Q.DAT"));
  // A lone surrogate: the file of that very name, or none where the file
  // system cannot hold it; never one with U+FFFD in its place.
  const std::wstring lone = std::wstring(L"S") + static_cast<wchar_t>(0xD800) + L".DAT";
  run = RunChildW({exe, lone, L"C", L"1", L"x"}, dir_);
  EXPECT_FALSE(fs::exists(dir_ / L"S\uFFFD.DAT"));
  if (run.status == 0) {
    EXPECT_EQ(ReadBytes(dir_ / lone), Overlaid(kBlank, 0, "X"));
  } else {
    EXPECT_EQ(run.status, 3);
  }
}

TEST_F(OnWindows, NameInTheCodePageIsOpenedUnderThatName) {
  if (ConsoleCodePage() != kCasesCodePage) GTEST_SKIP() << "the console's code page is " << ConsoleCodePage();
  const std::string name = "\xEA\xE4.DAT";  // ΩΣ.DAT: letters that the ANSI code page lacks
  ChildRun run = Run({name, "U", "1", "smith"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out, Console(NoSuchFile(name)));
  EXPECT_EQ(Run({name, "C", "1", "smith"}).status, 0);
  EXPECT_EQ(Run({name, "U", "2", "jones"}).status, 0);
  EXPECT_EQ(ReadBytes(dir_ / L"\u03A9\u03A3.DAT"), Overlaid(Overlaid(kBlank, 0, "SMITH"), 30, "JONES"));

  fs::create_directory(dir_ / L"\u0393");
  run = Run({"\xE2", "U", "1", "smith"});  // Γ, a folder
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out, Console(AccessDenied("\xE2")));
}

// The batch jobs of the examples and the guide's cmd block that reads a
// field back, run by wine's cmd in the branches that it takes as Windows'
// does (its FINDSTR answers 0 to any pattern and it has no TIMEOUT, so the
// retry's waiting is not run).
TEST_F(OnWindows, TheBatchJobsRunUnderCmd) {
  for (const wchar_t* job : {L"JOB.BAT", L"RETRY.BAT"}) fs::copy_file(Beside(job), dir_ / job);
  fs::copy_file(program_, dir_ / "kaldor.exe");
  fs::copy_file(
      program_,
      dir_ / "nextprog.exe");  // the program that reads the record: kaldor's usage echo shows it ran
  const auto run_job = [this](const char* job) { return RunChild({"cmd", "/c", job}, dir_); };
  // A new record, handed on.
  ChildRun run = run_job("JOB.BAT");
  EXPECT_EQ(ReadBytes(Path("REC.DAT")).substr(0, 5), "SMITH") << run.out;
  EXPECT_NE(run.out.find("Argument 1 = REC.DAT"), std::string::npos) << "nextprog was not run: " << run.out;
  // An update of that record: done, and nothing said.
  WriteBytes(Path("REC.DAT"), kOldRecord);
  run = run_job("RETRY.BAT");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(ReadBytes(Path("REC.DAT")), Overlaid(kOldRecord, 0, "SMITH" + std::string(25, ' ')));
  // A record that cannot be opened: the message's line ended, and why.
  fs::remove(Path("REC.DAT"));
  fs::create_directory(Path("REC.DAT"));
  run = run_job("JOB.BAT");
  EXPECT_NE(run.out.find(Console(AccessDenied("REC.DAT") + "\nREC.DAT could not be opened.")),
            std::string::npos)
      << run.out;
}

TEST_F(OnWindows, TheGuidesCmdBlockReadsTheFieldsBack) {
  const std::string guide = ReadBytes(Beside(L"scripting.md"));
  const std::string mark = "<!-- the Windows tests run this block under wine's cmd -->\n```bat\n";
  const std::size_t start = guide.find(mark);
  ASSERT_NE(start, std::string::npos) << "scripting.md has no cmd block marked for the tests";
  const std::size_t end = guide.find("```", start + mark.size());
  std::string batch = "@ECHO OFF\r\n";
  std::istringstream lines(guide.substr(start + mark.size(), end - start - mark.size()));
  for (std::string line; std::getline(lines, line);) batch += line + "\r\n";
  WriteBytes(Path("READ.BAT"), batch);
  ASSERT_EQ(Run({"REC.DAT", "C", "1", "smith", "3", "4/7/91"}).status, 0);
  const ChildRun run = RunChild({"cmd", "/c", "READ.BAT"}, dir_);
  EXPECT_EQ(run.out, "SMITH" + std::string(25, ' ') + "\r\n04-07-91\r\n");
}

}  // namespace
}  // namespace kaldor::testing
