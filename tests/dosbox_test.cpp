// KALDOR.EXE under DOSBox, headless, in one run of it: a batch file calls it
// once for each case, catching its output and its status (COMMAND.COM has no
// %ERRORLEVEL%: an IF ERRORLEVEL chain keeps it), and each case is compared
// with what this build's kaldor gives for the same arguments, split from the
// same command line. Where DOS must differ, the case says what DOS gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "command_tail.h"

namespace kaldor::testing {
namespace {

namespace fs = std::filesystem;

struct DosCase {
  std::string tail;                   ///< the command line after KALDOR, as the batch file gives it
  std::string file;                   ///< the record file it names, read back on both sides
  std::optional<std::string> before;  ///< the file's bytes before the run; none: no file
  // Where DOS must differ from Linux, what DOS gives instead.
  const char* dos_differs = nullptr;  ///< why
  int dos_status = -1;
  std::string dos_out;                    ///< with line feeds; CR LF on the DOS side
  std::optional<std::string> dos_record;  ///< the bytes DOS leaves in `dos_file`; none: no file
  std::string dos_file;                   ///< the name DOS gives the file, when not `file`
};

const std::string kBlank = std::string(311, ' ') + "F";
// The end of --help on DOS: its own status, and where its manual is.
const std::string kHelpEnd =
    "  6  the PC is older than a 386, or DOS older than 3.0\n"
    "The manual, KALDOR.TXT, is beside KALDOR.EXE.\n";
// COMMAND.COM passes at most 126 bytes after the program's name, and cuts
// a longer command line there.
constexpr std::size_t kLongestTail = 126;
const std::string kLongValue(kLongestTail - std::string(" RECL.DAT C 1 ").size(), 'v');

// A case in which DOS gives what Linux gives.
DosCase Same(std::string tail, std::string file = "", std::optional<std::string> before = std::nullopt) {
  return {std::move(tail), std::move(file), std::move(before), nullptr, -1, "", std::nullopt, ""};
}

// A case in which DOS must differ, `why`, and what it gives instead.
DosCase Differs(std::string tail, const char* why, int status, std::string out,
                std::optional<std::string> record = std::nullopt, std::string file = "") {
  return {std::move(tail), file, std::nullopt, why, status, std::move(out), std::move(record), file};
}

std::vector<DosCase> Cases() {
  return {
      Same(" REC1.DAT C", "REC1.DAT"),
      Same(" REC2.DAT create 1 smith 2 jones 3 4/7/91 4 \"main street\" 5 abcd 16 zzz", "REC2.DAT"),
      Same(" REC3.DAT C", "REC3.DAT", std::string(1000, 'x')),  // written over, then cut
      Same(" REC4.DAT u 1 smith 3 12/25/03 15 \"long value\"", "REC4.DAT", std::string(400, '.')),
      Same(" REC5.DAT Update", "REC5.DAT", "short"),
      Same(" REC6.DAT U 2 jones", "REC6.DAT", "0123456789"),  // past the end: zero bytes between
      Same(" NOPE.DAT U 1 x", "NOPE.DAT"),
      Same(" NODIR/REC.DAT C", "NODIR/REC.DAT"),
      Same(""),
      Same(" REC7.DAT C 1", "REC7.DAT"),
      Same(" REC7.DAT Q 1", "REC7.DAT"),  // the count before the mode
      Same(" \"\" c %%s%%d \"two words\" \xe9"),
      Same(" REC7.DAT x 1 A", "REC7.DAT"),
      Same(" REC7.DAT \"\" 1 A", "REC7.DAT"),  // the mode shown as a zero byte
      Same(" NOFILE.DAT delete", "NOFILE.DAT"),
      Same(" --version"),
      Differs(" --help", "status 6, and the manual is KALDOR.TXT", 0, ""),
      Same(" REC8.DAT C 1 smith 1 jones 65539 12/25/03 \" +2\" x 65537 last", "REC8.DAT"),
      Same(" REC9.DAT C 1 smith 17 x", "REC9.DAT", "kept"),
      Same(" REC9.DAT U 1 smith abc x", "REC9.DAT", "kept"),
      Same(" RECA.DAT C 3 \" 4/ 7/ 91\"", "RECA.DAT"),
      Same(" RECB.DAT C 3 13/0/5", "RECB.DAT"),
      Same(" RECC.DAT C 3 -5/3/91", "RECC.DAT"),
      Same(" RECD.DAT C 3 1/2/3/4", "RECD.DAT"),
      Same(" RECE.DAT C 3 4//91 1 12/24/2026", "RECE.DAT"),
      Same(" RECF.DAT C 1 \xe9t\xe9\x80\xff 2 \x81\x9a\xa0\xfe", "RECF.DAT"),
      // Quotes in pairs: DOSBox's shell takes a > after an odd one for text.
      Same(" RECG.DAT C 1 \"a \"\"b\"\" c\" 2 a\\\"b\\\" 4 \"\" 6 50%% 7 %%s%%n", "RECG.DAT"),
      Same(" RECL.DAT C 1 " + kLongValue, "RECL.DAT"),
      Same(" RECM.DAT C 1 " + kLongValue + "tail", "RECM.DAT"),  // cut at 126 bytes
      // What DOS must do its own way.
      Differs(" NUL C 1 smith", "NUL is DOS's null device: it takes the record", 0, "", std::nullopt, "NUL"),
      Differs(" NUL U 1 smith", "a device has no place to write a field at", 5,
              "\nProblem writing file NUL.  Terminating.", std::nullopt, "NUL"),
      Differs(" LONGNAMEFILE.DAT C 1 x", "DOS names have eight letters and three", 0, "",
              "X" + kBlank.substr(1), "LONGNAME.DAT"),
      Differs(" rec.dat C 1 x", "DOS names are in capitals", 0, "", "X" + kBlank.substr(1), "REC.DAT"),
      Differs(" SUBDIR C", "DOS refuses a folder's name", 3, "\nAccess has been denied to file SUBDIR."),
      Differs(" NODIR\\REC.DAT C", "a backslash separates folders", 3,
              "\nFile NODIR\\REC.DAT does not exist.", std::nullopt, "NODIR\\REC.DAT"),
      Differs(" Q:REC.DAT C", "Q: is a drive, and there is none", 3, "\nFile Q:REC.DAT does not exist.",
              std::nullopt, "Q:REC.DAT"),
  };
}

// The arguments that the Linux kaldor gets: the tail as DOS hands it over,
// with the batch file's %% read as %, split as KALDOR.EXE splits it.
std::vector<std::string> Arguments(const DosCase& c) {
  std::string tail;
  for (std::size_t i = 0; i < c.tail.size(); ++i) {
    tail.push_back(c.tail[i]);
    if (c.tail[i] == '%' && i + 1 < c.tail.size() && c.tail[i + 1] == '%') ++i;
  }
  if (tail.size() > kLongestTail) tail.resize(kLongestTail);
  char* argv[kMostTailArguments];
  const int count = SplitCommandTail(tail.data(), argv, kMostTailArguments);
  return {argv, argv + count};
}

std::string CrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

std::optional<std::string> Record(const fs::path& path) {
  if (!fs::is_regular_file(path)) return std::nullopt;
  return ReadBytes(path);
}

class DosBox : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::random_device random;
    top_ = new fs::path(fs::temp_directory_path() / ("kaldor-dosbox-" + std::to_string(random())));
    fs::create_directories(Drive());
    fs::create_directories(Linux());
    for (const fs::path& dir : {Drive(), Linux()}) fs::create_directory(dir / "SUBDIR");
    const std::vector<DosCase> cases = Cases();
    std::ofstream batch(Drive() / "CASES.BAT", std::ios::binary);
    batch << "@ECHO OFF\r\n";
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const DosCase& c = cases[i];
      if (c.before) {
        WriteBytes(Drive() / c.file, *c.before);
        WriteBytes(Linux() / c.file, *c.before);
      }
      batch << "KALDOR" << c.tail << " > O" << i << ".TXT\r\n" << StatusLines(std::to_string(i));
    }
    // A DOS older than 3.0 is told so and touches nothing.
    batch << "VER SET 2 11\r\nKALDOR OLD.DAT C > OLD.TXT\r\n" << StatusLines("OLD") << "VER SET 5 0\r\n";
    batch << "ECHO END> DONE.TXT\r\n";
    batch.close();
    fs::copy_file(KALDOR_DOS_EXE, Drive() / "KALDOR.EXE");
    std::ofstream(*top_ / "dosbox.conf") << "[sdl]\noutput=surface\n[cpu]\ncore=normal\ncycles=max\n"
                                            "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n"
                                            "[midi]\nmpu401=none\n";
    // No display, no sound, no standard input; DOSBox's own settings in the
    // test's folder. DOSBox ends with status 0 whatever happened in it: the
    // batch file's last line says that it ran to its end.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("HOME", top_->c_str(), 1);
    dosbox_ = new ChildRun(
        RunChild({"timeout", "300", DOSBOX, "-conf", (*top_ / "dosbox.conf").string(), "-c",
                  "MOUNT C " + Drive().string(), "-c", "C:", "-c", "CALL CASES.BAT", "-c", "EXIT"},
                 *top_));
    statuses_ = new std::map<std::string, int>;
    std::istringstream lines(ReadBytes(Drive() / "STATUS.TXT"));
    std::string name;
    for (int status = 0; lines >> name >> status;) (*statuses_)[name] = status;
  }

  static void TearDownTestSuite() {
    std::error_code ignored;
    if (std::getenv("KALDOR_KEEP_DOSBOX") == nullptr) fs::remove_all(*top_, ignored);
    delete top_;
    delete dosbox_;
    delete statuses_;
  }

  // The status of the call before, as an IF ERRORLEVEL chain finds it (true
  // for the status and every higher one), appended to STATUS.TXT.
  static std::string StatusLines(const std::string& name) {
    std::string lines = "SET S=0\r\n";
    for (int status = 1; status <= 9; ++status) {
      lines += "IF ERRORLEVEL " + std::to_string(status) + " SET S=" + std::to_string(status) + "\r\n";
    }
    return lines + "ECHO " + name + " %S%>> STATUS.TXT\r\n";
  }

  static fs::path Drive() { return *top_ / "c"; }
  static fs::path Linux() { return *top_ / "linux"; }

  static int Status(const std::string& name) {
    const auto found = statuses_->find(name);
    return found == statuses_->end() ? -1 : found->second;
  }

  static fs::path* top_;
  static ChildRun* dosbox_;
  static std::map<std::string, int>* statuses_;
};

fs::path* DosBox::top_ = nullptr;
ChildRun* DosBox::dosbox_ = nullptr;
std::map<std::string, int>* DosBox::statuses_ = nullptr;

TEST_F(DosBox, RanEveryCaseToTheEnd) {
  EXPECT_EQ(dosbox_->status, 0) << "timeout ends DOSBox with 124 after 300 s\n"
                                << dosbox_->out << dosbox_->err;
  EXPECT_EQ(ReadBytes(Drive() / "DONE.TXT"), "END\r\n") << dosbox_->out << dosbox_->err;
}

TEST_F(DosBox, GivesWhatLinuxGivesOrWhatDosMust) {
  const std::vector<DosCase> cases = Cases();
  std::vector<std::string> kaldor = {KaldorProgram()};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const DosCase& c = cases[i];
    const std::vector<std::string> args = Arguments(c);
    std::vector<std::string> argv = kaldor;
    argv.insert(argv.end(), args.begin(), args.end());
    const ChildRun linux = RunChild(argv, Linux());
    SCOPED_TRACE("KALDOR" + c.tail);
    const std::string out = ReadBytes(Drive() / ("O" + std::to_string(i) + ".TXT"));
    if (c.dos_differs == nullptr) {
      EXPECT_EQ(Status(std::to_string(i)), linux.status);
      EXPECT_EQ(out, CrLf(linux.out));
      if (!c.file.empty()) {
        EXPECT_EQ(Record(Drive() / c.file), Record(Linux() / c.file));
      }
      continue;
    }
    SCOPED_TRACE(c.dos_differs);
    EXPECT_EQ(Status(std::to_string(i)), c.dos_status);
    if (c.tail == " --help") {  // the rest as on Linux
      const std::string lines = linux.out.substr(0, linux.out.rfind("The manual"));
      EXPECT_EQ(out, CrLf(lines + kHelpEnd));
      continue;
    }
    EXPECT_EQ(out, CrLf(c.dos_out));
    if (!c.dos_file.empty()) {
      EXPECT_EQ(Record(Drive() / c.dos_file), c.dos_record);
    }
  }
}

TEST_F(DosBox, TooOldADosIsToldSoAndTouchesNothing) {
  EXPECT_EQ(Status("OLD"), 6);
  EXPECT_EQ(ReadBytes(Drive() / "OLD.TXT"), "KALDOR needs a 386 or later and DOS 3.0 or later.\r\n");
  EXPECT_FALSE(fs::exists(Drive() / "OLD.DAT"));
}

}  // namespace
}  // namespace kaldor::testing
