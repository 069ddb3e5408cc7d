// KALDOR.EXE under DOSBox, headless, in one run of it: a batch file calls it
// once for each case, catching its output and its status (COMMAND.COM has no
// %ERRORLEVEL%: an IF ERRORLEVEL chain keeps it), and each case is compared
// with what this build's kaldor gives for the same arguments, split from the
// same command line. Where DOS must differ, the case says what DOS gives.
// Besides the host folder, DOSBox's own FAT floppy image (whose seeks stop at
// a file's end, whose cuts cut nothing, and which loses a write after a seek
// to the end of a file of whole clusters), a FAT16 hard-disk image that is
// full (where DOSBox writes a growing file into sectors of no file), and a
// host folder that is full (where DOSBox says a write was done that never
// reached the disk). Every case runs under a resident program that changes
// EBP's high half; some run KALDOR with a command tail made byte by byte.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "dos/command_tail.h"
#include "records.h"
#include "said.h"

namespace kaldor::testing {
namespace {

namespace fs = std::filesystem;

// Where a case's record file lies.
enum class Drive {
  kHost,   ///< C:, a host folder
  kImage,  ///< A:, a FAT12 floppy image
  kDisk,   ///< D:, a FAT16 hard-disk image of 2 KiB clusters, with no cluster free
  kFull,   ///< C:\FULL, a host folder with no room left
  kRoomy,  ///< E:, a host folder mounted with -freesize 4096, which says it has no cluster free
};

// The hard-disk image: 40 cylinders of 16 heads of 63 sectors, one FAT16
// partition from sector 63, as DOSBox's IMGMOUNT -size takes it.
constexpr int kDiskCylinders = 40;
constexpr int kDiskHeads = 16;
constexpr int kDiskSectors = 63;
constexpr long kDiskBytes = 512L * kDiskSectors * kDiskHeads * kDiskCylinders;
const std::string kDiskPartition = "@@" + std::to_string(512 * kDiskSectors);  // mtools' offset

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
  Drive drive = Drive::kHost;             ///< where `dos_file` lies
  std::optional<std::string> cmdline;     ///< CMDLINE while the case runs; none: not set
  std::string raw_tail;                   ///< a tail made byte by byte (count, then 127 bytes), for RAWTAIL
  std::string raw_environment;            ///< the environment RAWTAIL gives KALDOR; empty: its own
};

// --help's line on status 1 on DOS, and its end: its own status, and where
// its manual is, as the tool's table has them.
const std::string kHelpUsage(kHelpOnDos.substr(0, kHelpOnDos.find('\n') + 1));
const std::string kHelpEnd(kHelpOnDos.substr(kHelpUsage.size()));
// COMMAND.COM passes at most 126 bytes after the program's name, and cuts
// a longer command line there.
constexpr std::size_t kLongestTail = kFullTailLength;
// What a tail that fills those bytes gives, unless CMDLINE goes on from it.
const std::string kCut = LineTooLong();
const std::string kLongValue(kLongestTail - std::string(" RECL.DAT C 1 ").size(), 'v');
// A 126-byte tail whose last pair is field 15: all of it reaches the program.
const std::string kFullTail = " RECN.DAT C 1 " + std::string(kLongestTail - 21, 'v') + " 15 abc";
// A 126-byte tail that makes `file`, and a CMDLINE of `length` bytes that goes on from it.
std::string FullTail(const std::string& file) {
  return " " + file + " C 1 " + std::string(kLongestTail - 13 - file.size(), 'v') + " 15 abc";
}
std::string CommandLineOf(const std::string& tail, std::size_t length) {
  const std::string line = "KALDOR" + tail + " 2 ";
  return line + std::string(length - line.size(), 'w');
}
// A line longer than the tail, which the shell cuts.
const std::string kLongTail = " RECO.DAT C 1 " + kLongValue + " 2 jones 15 abc";
const std::string kSmith = "SMITH" + kBlank.substr(5);
std::string Overlaid(std::string record, std::size_t offset, const std::string& text) {
  return record.replace(offset, text.size(), text);
}
// A case in which DOS gives what Linux gives.
DosCase Same(std::string tail, std::string file = "", std::optional<std::string> before = std::nullopt) {
  return {std::move(tail),
          std::move(file),
          std::move(before),
          nullptr,
          -1,
          "",
          std::nullopt,
          "",
          Drive::kHost,
          std::nullopt,
          "",
          ""};
}

// A case on another drive, `file` there holding `before` first (none: no
// file), and what DOS must give there: the status, the output and the record.
DosCase OnDrive(Drive drive, std::string file, std::string args, std::optional<std::string> before,
                int status, std::string out, std::optional<std::string> record) {
  const std::string name = (drive == Drive::kImage   ? "A:"
                            : drive == Drive::kDisk  ? "D:"
                            : drive == Drive::kRoomy ? "E:"
                                                     : "FULL\\") +
                           file;
  return {" " + name + args, file,   std::move(before),
          "another drive",   status, std::move(out),
          std::move(record), file,   drive,
          std::nullopt,      "",     ""};
}

// An update on a disk image that must give the record Linux gives: `before`,
// with `fields` written as the bytes `at` each offset.
DosCase UpdatedOnImage(Drive drive, std::string file, std::string args, const std::string& before,
                       std::vector<std::pair<std::size_t, std::string>> fields) {
  std::string record = before;
  for (const auto& [at, bytes] : fields) record.replace(at, bytes.size(), bytes);
  return OnDrive(drive, std::move(file), std::move(args), before, 0, "", record);
}

// A case that runs KALDOR through RAWTAIL with `count` and `bytes` as its
// command tail; it gives what Linux gives for the text KALDOR takes from
// them, or, where it takes none, the refusal.
// With `cmdline`, the environment holds that CMDLINE alone; KALDOR keeps
// at most kCommandLineSize bytes of it, and takes a longer one for none.
DosCase RawTail(int count, std::string bytes, std::string file, std::string cmdline = "") {
  std::string tail(1, static_cast<char>(count));
  tail += bytes;
  tail.resize(1 + kCommandTailLength, '\0');
  DosCase c{"", file, std::nullopt, nullptr, -1, "", std::nullopt, "", Drive::kHost, std::nullopt, tail, ""};
  if (!cmdline.empty()) c.raw_environment = "CMDLINE=" + cmdline + std::string(2, '\0');
  std::string copy = tail;
  std::string kept = cmdline.size() < kCommandLineSize ? cmdline : "";
  if (CommandLineText(reinterpret_cast<unsigned char*>(copy.data()), kept.data()) == nullptr) {
    c.dos_differs = "a full tail with no CMDLINE";
    c.dos_status = 1;
    c.dos_out = kCut;
    c.dos_file = file;
  }
  return c;
}

// A case whose CMDLINE is `cmdline` while it runs.
DosCase WithCommandLine(DosCase c, std::string cmdline) {
  c.cmdline = std::move(cmdline);
  return c;
}

// A case in which DOS must differ, `why`, and what it gives instead.
DosCase Differs(std::string tail, const char* why, int status, std::string out,
                std::optional<std::string> record = std::nullopt, std::string file = "") {
  return {std::move(tail),   file, std::nullopt, why,          status, std::move(out),
          std::move(record), file, Drive::kHost, std::nullopt, "",     ""};
}

// A case whose line fills the tail and has no CMDLINE that goes on from it:
// refused, nothing written.
DosCase Cut(std::string tail, std::string file) {
  return Differs(std::move(tail), "a full tail may be a line the shell cut", 1, kCut, std::nullopt,
                 std::move(file));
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
      Same(" RECK.DAT C 1 " + kLongValue.substr(1), "RECK.DAT"),  // 125 bytes: whole
      Cut(" RECL.DAT C 1 " + kLongValue, "RECL.DAT"),
      Cut(" RECM.DAT C 1 " + kLongValue + "tail", "RECM.DAT"),  // cut at 126 bytes
      Cut(kFullTail, "RECN.DAT"),
      // A longer line from CMDLINE only where it goes on from the tail.
      WithCommandLine(Same(kLongTail, "RECO.DAT"), "KALDOR" + kLongTail),
      WithCommandLine(Cut(" RECR.DAT" + kLongTail.substr(9), "RECR.DAT"),
                      "KALDOR RECP.DAT" + kLongTail.substr(9)),  // another call's
      // Tails as no shell makes them: the count some shells give a cut line
      // (7Fh), a count past the carriage return, and one short of it.
      RawTail(0x7F, " RAWA.DAT C 1 " + std::string(112, 'v') + "\r", "RAWA.DAT"),
      RawTail(40, " RAWB.DAT C 1 abc\r 2 def 3 1/2/3", "RAWB.DAT"),
      RawTail(15, " RAWC.DAT C 1 abcdef\r", "RAWC.DAT"),
      // CMDLINE as long as KALDOR keeps it, and a byte longer: then it is none.
      RawTail(126, FullTail("CMDA.DAT") + "\r", "CMDA.DAT",
              CommandLineOf(FullTail("CMDA.DAT"), kCommandLineSize - 1)),
      RawTail(126, FullTail("CMDB.DAT") + "\r", "CMDB.DAT",
              CommandLineOf(FullTail("CMDB.DAT"), kCommandLineSize)),
      WithCommandLine(Same(" RECQ.DAT C 1 smith", "RECQ.DAT"),
                      "KALDOR RECQ.DAT C 1 smith 2 jones"),  // not full
      // What DOS must do its own way.
      Differs(" NUL C 1 smith", "NUL is DOS's null device: it takes the record", 0, "", std::nullopt, "NUL"),
      Differs(" NUL U 1 smith", "a device has no place to write a field at", 5, ProblemWriting("NUL"),
              std::nullopt, "NUL"),
      Differs(" LONGNAMEFILE.DAT C 1 x", "DOS names have eight letters and three", 0, "",
              "X" + kBlank.substr(1), "LONGNAME.DAT"),
      Differs(" rec.dat C 1 x", "DOS names are in capitals", 0, "", "X" + kBlank.substr(1), "REC.DAT"),
      Differs(" SUBDIR C", "DOS refuses a folder's name", 3, AccessDenied("SUBDIR")),
      Differs(" A:\\ C", "DOS refuses a folder's name", 3, AccessDenied("A:\\")),
      Differs(" C:\\ U 1 x", "DOS refuses a folder's name", 3, AccessDenied("C:\\")),
      Differs(" NODIR\\REC.DAT C", "a backslash separates folders", 3, NoSuchFile("NODIR\\REC.DAT"),
              std::nullopt, "NODIR\\REC.DAT"),
      Differs(" Q:REC.DAT C", "Q: is a drive, and there is none", 3, NoSuchFile("Q:REC.DAT"), std::nullopt,
              "Q:REC.DAT"),
      Differs(" Q: C", "Q: is a drive, and there is none", 3, NoSuchFile("Q:"), std::nullopt, "Q:"),
      Differs(" Q:\\ U 1 x", "Q: is a drive, and there is none", 3, NoSuchFile("Q:\\"), std::nullopt, "Q:\\"),
      // DOS opens a device by its name with a colon; DOSBox finds no such
      // file, and nothing is made of it.
      Differs(" NUL: C 1 smith", "DOSBox has no device NUL:", 3, NoSuchFile("NUL:"), std::nullopt, "NUL:"),
      Differs(" PRN: U 1 smith", "DOSBox has no device PRN:", 3, NoSuchFile("PRN:"), std::nullopt, "PRN:"),
      Differs(" A*.DAT C 1 x", "DOS has no name with a wildcard", 3, ProblemOpening(), std::nullopt,
              "A*.DAT"),
      Differs(" REC?.DAT U 1 x", "DOS has no name with a wildcard", 3, ProblemOpening(), std::nullopt,
              "REC?.DAT"),
      // The floppy image: the gap before a field past the end is zero bytes,
      // as on Linux; a create over a longer file cannot cut it there.
      OnDrive(Drive::kImage, "SHORT.DAT", " U 5 abc", std::string(10, 's'), 0, "",
              std::string(10, 's') + std::string(88, '\0') + "ABC"),
      OnDrive(Drive::kImage, "EMPTY.DAT", " U 2 jones", "", 0, "",
              std::string(30, '\0') + "JONES" + std::string(15, ' ')),
      OnDrive(Drive::kImage, "OLD.DAT", " C 1 smith", std::string(1000, 'x'), 5, ProblemWriting("A:OLD.DAT"),
              kSmith + std::string(688, 'x')),
      OnDrive(Drive::kImage, "REC.DAT", " C 1 smith", kOldRecord, 0, "", kSmith),
      OnDrive(Drive::kImage, "NEW.DAT", " C 1 smith", std::nullopt, 0, "", kSmith),
      OnDrive(Drive::kImage, "UPD.DAT", " U 1 smith 16 x", kOldRecord, 0, "",
              "SMITH" + std::string(25, ' ') + kOldRecord.substr(30)),
      // Files of whole clusters, and one a byte short of field 16.
      UpdatedOnImage(Drive::kImage, "ONE512.DAT", " U 16 x", std::string(512, '.'), {{311, "F"}}),
      UpdatedOnImage(Drive::kImage, "ONE1K.DAT", " U 16 x", std::string(1024, '.'), {{311, "F"}}),
      UpdatedOnImage(Drive::kImage, "ONE4K.DAT", " U 2 jones 16 x", std::string(4096, '.'),
                     {{30, "JONES" + std::string(15, ' ')}, {311, "F"}}),
      UpdatedOnImage(Drive::kImage, "ONE64K.DAT", " U 16 x", std::string(65536, '.'), {{311, "F"}}),
      OnDrive(Drive::kImage, "SHORT16.DAT", " U 16 x", std::string(310, '.'), 0, "",
              std::string(310, '.') + std::string(1, '\0') + "F"),
      // The full FAT16 disk: an update inside a file is written; a file that
      // must grow is refused, and keeps nothing.
      UpdatedOnImage(Drive::kDisk, "TWO2K.DAT", " U 16 x", std::string(2048, '.'), {{311, "F"}}),
      UpdatedOnImage(Drive::kDisk, "TWO128K.DAT", " U 2 jones 16 x", std::string(131072, '.'),
                     {{30, "JONES" + std::string(15, ' ')}, {311, "F"}}),
      OnDrive(Drive::kDisk, "NEW.DAT", " C 1 smith", std::nullopt, 5, ProblemWriting("D:NEW.DAT"), ""),
      OnDrive(Drive::kDisk, "EMPTY.DAT", " U 1 smith", "", 5, ProblemWriting("D:EMPTY.DAT"), ""),
      OnDrive(Drive::kDisk, "EMPTYC.DAT", " C", "", 5, ProblemWriting("D:EMPTYC.DAT"), ""),
      // A host folder whose count of free clusters is DOSBox's guess (0,
      // with -freesize 4096): a new record and an update of an empty file
      // are written, as on Linux.
      OnDrive(Drive::kRoomy, "NEW.DAT", " C 1 smith 3 4/7/91", std::nullopt, 0, "",
              Overlaid(kSmith, 50, "04-07-91")),
      OnDrive(Drive::kRoomy, "EMPTY.DAT", " U 1 smith", "", 0, "", "SMITH" + std::string(25, ' ')),
      // The full folder: no status 0 for what never reached the disk.
      OnDrive(Drive::kFull, "NEW.DAT", " C 1 smith", std::nullopt, 5, ProblemWriting("FULL\\NEW.DAT"), ""),
      OnDrive(Drive::kFull, "EMPTY.DAT", " C 1 smith", "", 5, ProblemWriting("FULL\\EMPTY.DAT"), ""),
      OnDrive(Drive::kFull, "EMPTYU.DAT", " U 1 smith", "", 5, ProblemWriting("FULL\\EMPTYU.DAT"), ""),
      OnDrive(Drive::kFull, "OLD.DAT", " C 1 smith", kOldRecord, 0, "", kSmith),
      OnDrive(Drive::kFull, "UPD.DAT", " U 1 smith", kOldRecord, 0, "",
              "SMITH" + std::string(25, ' ') + kOldRecord.substr(30)),
  };
}

std::string CrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

// Names refused before any call that can make an entry, with the message
// each gives: names that end as a folder's, on the floppy image and on the
// FAT16 disk, each with a folder SUB (DOSBox made an entry of stray bytes
// for such a create); and names that name no DOS file, on the floppy beside
// AB.DAT (DOSBox-X's images dropped the character DOS forbids and made or
// changed AB.DAT; DOSBox's made A+B.DAT; both made an entry .DAT). Each is
// tried three times over, and neither disk gains an entry.
struct RefusedTail {
  std::string tail;
  std::string out;
};
std::vector<RefusedTail> RefusedTails() {
  std::vector<RefusedTail> tails;
  for (const char* tail : {"A:\\SUB\\.. C", "A:. C", "A:SUB\\. C", "A:\\. C", "A:\\SUB\\. U 1 x",
                           "D:\\SUB\\.. C", "D:. C", "D:SUB\\. C", "D:\\. C", "D:\\SUB\\. U 1 x"}) {
    const std::string name(tail, std::strchr(tail, ' '));
    tails.push_back({tail, CrLf(AccessDenied(name))});
  }
  const std::string invalid = CrLf(ProblemOpening());
  // Quoted: the shell would read |, < and > itself. A quote in the name is
  // \" to KALDOR, and the value takes one more, so that the shell sees pairs.
  for (const char c : std::string("+,;=[]|<> ")) {
    for (const char* mode : {" C 1 x", " U 1 y"})
      tails.push_back({"\"A:A" + std::string(1, c) + "B.DAT\"" + mode, invalid});
  }
  for (const char* tail : {"A:A\\\"B.DAT C 1 x\\\"", "A:A\\\"B.DAT U 1 y\\\"", "A:.DAT C 1 x", "A:.DAT U 1 y",
                           "A:SUB\\.DAT C 1 x", "A:.X C", "A:SUB\\.X U 1 y"})
    tails.push_back({tail, invalid});
  return tails;
}
constexpr int kRefusedTries = 3;
// AB.DAT on the floppy: the file that those names must leave as it is.
const std::string kAbBytes = std::string(311, 'a') + "F";

// A run whose DOS calls a guide counts: its command line, the file before
// it ("a record", "an empty file" or "no file") and the count, in the block
// that bench/dos_bench.sh writes into the DOS guide.
struct CountedRun {
  std::string tail;
  std::string before;
  int calls;
  long instructions;
};
std::vector<CountedRun> CountedRuns() {
  std::vector<CountedRun> runs;
  std::istringstream guide(ReadBytes(KALDOR_DOS_GUIDE));
  bool inside = false;
  for (std::string line; std::getline(guide, line);) {
    if (line == "<!-- dos_bench.sh writes from here -->") inside = true;
    if (line == "<!-- dos_bench.sh writes to here -->") inside = false;
    const std::string start = "| `KALDOR";
    if (!inside || line.rfind(start, 0) != 0) continue;
    const std::size_t tail_end = line.find("` | ");
    const std::size_t before_end = line.find(" | ", tail_end + 4);
    const std::size_t calls_end = line.find(" | ", before_end + 3);
    if (tail_end == std::string::npos || before_end == std::string::npos || calls_end == std::string::npos)
      continue;
    runs.push_back({line.substr(start.size(), tail_end - start.size()),
                    line.substr(tail_end + 4, before_end - tail_end - 4),
                    std::atoi(line.c_str() + before_end + 3), std::atol(line.c_str() + calls_end + 3)});
  }
  return runs;
}

// The arguments that the Linux kaldor gets: the tail as DOS hands it over,
// with the batch file's %% read as %, split as KALDOR.EXE splits it.
std::vector<std::string> Arguments(const DosCase& c) {
  if (!c.raw_tail.empty()) {  // the text KALDOR takes from the raw tail, and CMDLINE where it fits
    std::string raw = c.raw_tail;
    std::string line;
    if (!c.raw_environment.empty()) line = c.raw_environment.substr(8, c.raw_environment.size() - 10);
    if (line.size() >= kCommandLineSize) line.clear();
    const char* taken = CommandLineText(reinterpret_cast<unsigned char*>(raw.data()), line.data());
    if (taken == nullptr) return {};
    std::string text = taken;
    char* argv[kMostLineArguments];
    const int count = SplitCommandTail(text.data(), argv, kMostLineArguments);
    return {argv, argv + count};
  }
  std::string tail;
  for (std::size_t i = 0; i < c.tail.size(); ++i) {
    tail.push_back(c.tail[i]);
    if (c.tail[i] == '%' && i + 1 < c.tail.size() && c.tail[i + 1] == '%') ++i;
  }
  // The whole line where CMDLINE holds it, else what the shell cuts it to.
  if (tail.size() > kLongestTail && c.cmdline != "KALDOR" + c.tail) tail.resize(kLongestTail);
  char* argv[kMostLineArguments];
  const int count = SplitCommandTail(tail.data(), argv, kMostLineArguments);
  return {argv, argv + count};
}

// The DOS batch job of the examples, run in each of its branches, each in a
// folder of its own with a NEXTPROG that says it ran.
struct JobRun {
  const char* folder;
  Drive drive;                        ///< kHost (C:), or kDisk (D:, the full FAT16 disk)
  std::optional<std::string> record;  ///< REC.DAT before; none: no file; kFolder: a folder of that name
  const char* wrong;                  ///< what replaces the update's mode, or null
  const char* version;                ///< the DOS version it runs under (VER SET), or null: 5.0
  const char* said;                   ///< the line the branch taken ends with
};
const std::string kFolder = "/";
const JobRun kJobRuns[] = {
    {"JOB1", Drive::kHost, kOldRecord, nullptr, nullptr, "NEXTPROG REC.DAT"},
    {"JOB2", Drive::kHost, std::nullopt, nullptr, nullptr, "NEXTPROG REC.DAT"},  // made first
    {"JOB3", Drive::kHost, kOldRecord, " X 1 SMITH", nullptr, "KALDOR was called wrongly."},
    {"JOB4", Drive::kHost, kOldRecord, nullptr, "2 11", "This PC cannot run KALDOR."},
    {"JOB5", Drive::kHost, std::nullopt, nullptr, "2 11", "This PC cannot run KALDOR."},
    {"JOB6", Drive::kDisk, "", nullptr, nullptr, "REC.DAT could not be written: is the disk full?"},
    {"JOB7", Drive::kDisk, std::nullopt, nullptr, nullptr, "REC.DAT could not be made."},
    {"JOB8", Drive::kHost, kOldRecord, " U 99 SMITH", nullptr, "KALDOR was called wrongly."},
    {"JOB9", Drive::kHost, kFolder, nullptr, nullptr,
     "REC.DAT could not be opened, or another program holds it."},
};

// The job as the example holds it, with its update's mode made `wrong`.
std::string Job(const JobRun& run) {
  std::string text = ReadBytes(KALDOR_DOS_JOB);
  if (run.wrong != nullptr) text.replace(text.find(" U 1 SMITH"), 10, run.wrong);
  return text;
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
    fs::create_directories(FolderOf(Drive::kRoomy));
    for (const fs::path& dir : {Drive(), Linux()}) fs::create_directory(dir / "SUBDIR");
    // The floppy image, made and filled by the FAT tools; the full folder, a
    // small file system of its own (root only: without it those cases are left out).
    const ChildRun made = RunChild({"mkfs.fat", "-C", Image().string(), "1440"}, *top_);
    image_made_ = new std::string(made.status == 0 ? "" : "mkfs.fat: " + made.out + made.err);
    MakeDisk();
    for (const enum Drive drive : {Drive::kImage, Drive::kDisk}) {
      (void)RunChild({"mmd", "-i", ImageOf(drive), "::SUB"}, *top_);
    }
    fs::create_directory(Drive() / "FULL");
    full_ = RunChild({"mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", (Drive() / "FULL").string()}, *top_)
                .status == 0;
    const std::vector<DosCase> cases = Cases();
    std::ofstream batch(Drive() / "CASES.BAT", std::ios::binary);
    // Every case runs under a resident program that changes EBP's high
    // half in each DOS call, as a resident program may.
    fs::copy_file(KALDOR_DOS_RESIDENT, Drive() / "CLOBBER.COM");
    batch << "@ECHO OFF\r\nCLOBBER\r\n";
    const std::vector<RefusedTail> refused = RefusedTails();
    for (std::size_t i = 0; i < refused.size(); ++i) {
      for (int k = 0; k < kRefusedTries; ++k) {
        const std::string name = "F" + std::to_string(i) + "_" + std::to_string(k);
        batch << "KALDOR " << refused[i].tail << " > " << name << ".TXT\r\n" << StatusLines(name);
      }
    }
    WriteBytes(*top_ / "AB.DAT", kAbBytes);
    (void)RunChild({"mcopy", "-i", ImageOf(Drive::kImage), (*top_ / "AB.DAT").string(), "::"}, *top_);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const DosCase& c = cases[i];
      if (c.drive == Drive::kFull && !full_) continue;
      if (c.before) {
        if (c.drive == Drive::kImage || c.drive == Drive::kDisk) {
          WriteBytes(*top_ / c.file, *c.before);
          (void)RunChild({"mcopy", "-i", ImageOf(c.drive), (*top_ / c.file).string(), "::"}, *top_);
        } else {
          WriteBytes(FolderOf(c.drive) / c.file, *c.before);
          WriteBytes(Linux() / c.file, *c.before);
        }
      }
      if (c.cmdline) batch << "SET CMDLINE=" << *c.cmdline << "\r\n";
      if (!c.raw_tail.empty()) {
        WriteBytes(Drive() / ("T" + std::to_string(i) + ".BIN"), c.raw_tail);
        batch << "COPY T" << i << ".BIN TAIL.BIN > NUL\r\n";
        if (!c.raw_environment.empty()) {
          WriteBytes(Drive() / ("E" + std::to_string(i) + ".BIN"), c.raw_environment);
          batch << "COPY E" << i << ".BIN ENV.BIN > NUL\r\n";
        }
        batch << "RAWTAIL > O" << i << ".TXT\r\n" << StatusLines(std::to_string(i));
        if (!c.raw_environment.empty()) batch << "DEL ENV.BIN\r\n";
        continue;
      }
      batch << "KALDOR" << c.tail << " > O" << i << ".TXT\r\n" << StatusLines(std::to_string(i));
      if (c.cmdline) batch << "SET CMDLINE=\r\n";
    }
    for (const JobRun& run : kJobRuns) {
      if (run.drive != Drive::kDisk) continue;
      const std::string folder = std::string("::") + run.folder;
      (void)RunChild({"mmd", "-i", ImageOf(Drive::kDisk), folder}, *top_);
      WriteBytes(*top_ / "EXAMPLE.BAT", Job(run));
      (void)RunChild({"mcopy", "-i", ImageOf(Drive::kDisk), (*top_ / "EXAMPLE.BAT").string(), folder}, *top_);
      if (run.record) {
        WriteBytes(*top_ / "REC.DAT", *run.record);
        (void)RunChild({"mcopy", "-i", ImageOf(Drive::kDisk), (*top_ / "REC.DAT").string(), folder}, *top_);
      }
    }
    FillDisk();
    fs::copy_file(KALDOR_DOS_RAW_TAIL, Drive() / "RAWTAIL.COM");
    if (full_) {  // what is left of it, taken
      std::ofstream fill(Drive() / "FULL" / "FILL", std::ios::binary);
      const std::string block(4096, 'f');
      for (int i = 0; i < 64 && fill.write(block.data(), block.size()).flush(); ++i) {
      }
    }
    // The DOS batch job of the examples, each way.
    batch << "SET PATH=C:\\;Z:\\\r\n";
    for (const JobRun& run : kJobRuns) {
      const std::string drive = run.drive == Drive::kDisk ? "D:" : "C:";
      if (run.version != nullptr) batch << "VER SET " << run.version << "\r\n";
      batch << drive << "\r\nCD \\" << run.folder << "\r\nCOMMAND /C EXAMPLE.BAT > C:\\" << run.folder
            << ".TXT\r\nCD \\\r\nC:\r\n";
      if (run.version != nullptr) batch << "VER SET 5 0\r\n";
      if (run.drive == Drive::kDisk) continue;  // made on the disk before it was filled
      const fs::path folder = Drive() / run.folder;
      fs::create_directory(folder);
      WriteBytes(folder / "EXAMPLE.BAT", Job(run));
      WriteBytes(folder / "NEXTPROG.BAT", "@ECHO NEXTPROG %1\r\n");
      if (run.record == kFolder) {
        fs::create_directory(folder / "REC.DAT");
      } else if (run.record) {
        WriteBytes(folder / "REC.DAT", *run.record);
      }
    }
    // A DOS older than 3.0 is told so and touches nothing; DOS 1 has no
    // status to give, and the batch file goes on.
    batch << "VER SET 2 11\r\nKALDOR OLD.DAT C > OLD.TXT\r\n" << StatusLines("OLD") << "VER SET 5 0\r\n";
    batch << "VER SET 1 0\r\nKALDOR OLD.DAT C > DOS1.TXT\r\n" << StatusLines("DOS1") << "VER SET 5 0\r\n";
    // The runs whose calls the DOS guide counts, each in a folder of its own.
    fs::copy_file(KALDOR_DOS_COUNTER, Drive() / "COUNT21.COM");
    const std::vector<CountedRun> counted = CountedRuns();
    for (std::size_t i = 0; i < counted.size(); ++i) {
      const fs::path folder = Drive() / ("CNT" + std::to_string(i));
      fs::create_directory(folder);
      std::istringstream words(counted[i].tail);
      std::string file;
      words >> file;
      if (counted[i].before == "a record") WriteBytes(folder / file, kBlank);
      if (counted[i].before == "an empty file") WriteBytes(folder / file, "");
      batch << "CD \\CNT" << i << "\r\n\\COUNT21" << counted[i].tail << " > \\C" << i << ".TXT\r\nCD \\\r\n";
    }
    batch << "ECHO END> DONE.TXT\r\n";
    batch.close();
    fs::copy_file(DosProgram(), Drive() / "KALDOR.EXE");
    listings_ = new std::map<std::string, std::string>;
    for (const enum Drive drive : {Drive::kImage, Drive::kDisk}) {
      for (const char* folder : {"::", "::SUB"})
        (*listings_)[ImageOf(drive) + folder] = Listing(drive, folder);
    }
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
                  "MOUNT C " + Drive().string(), "-c",
                  "MOUNT E " + FolderOf(Drive::kRoomy).string() + " -freesize 4096", "-c",
                  "IMGMOUNT A " + Image().string() + " -t floppy", "-c",
                  "IMGMOUNT D " + Disk().string() + " -size 512," + std::to_string(kDiskSectors) + "," +
                      std::to_string(kDiskHeads) + "," + std::to_string(kDiskCylinders),
                  "-c", "C:", "-c", "CALL CASES.BAT", "-c", "EXIT"},
                 *top_));
    statuses_ = new std::map<std::string, int>;
    std::istringstream lines(ReadBytes(Drive() / "STATUS.TXT"));
    std::string name;
    for (int status = 0; lines >> name >> status;) (*statuses_)[name] = status;
  }

  static void TearDownTestSuite() {
    if (full_) (void)RunChild({"umount", (Drive() / "FULL").string()}, *top_);
    std::error_code ignored;
    if (std::getenv("KALDOR_KEEP_DOSBOX") == nullptr) fs::remove_all(*top_, ignored);
    delete top_;
    delete dosbox_;
    delete statuses_;
    delete image_made_;
    delete listings_;
  }

  // The names in `folder` of a disk image, one a line, hidden ones too.
  static std::string Listing(enum Drive drive, const char* folder) {
    return RunChild({"mdir", "-a", "-b", "-i", ImageOf(drive), folder}, *top_).out;
  }

  // KALDOR.EXE as built beside the tests, or the one KALDOR_DOS_EXE names
  // (the same sources built otherwise).
  static std::string DosProgram() {
    const char* named = std::getenv("KALDOR_DOS_EXE");
    return named != nullptr && *named != '\0' ? named : KALDOR_DOS_EXE;
  }

  // The hard-disk image: a partition table of one FAT16 partition, which
  // mkfs.fat fills.
  static void MakeDisk() {
    std::string disk(kDiskBytes, '\0');
    const long sectors = kDiskBytes / 512 - kDiskSectors;
    // Bootable, CHS of the first sector (head 1, sector 1, cylinder 0), type 4
    // (FAT16 under 32 MB), CHS of the last, the first sector and the count.
    const unsigned char entry[16] = {0x80,
                                     1,
                                     1,
                                     0,
                                     0x04,
                                     kDiskHeads - 1,
                                     kDiskSectors,
                                     kDiskCylinders - 1,
                                     kDiskSectors,
                                     0,
                                     0,
                                     0,
                                     static_cast<unsigned char>(sectors),
                                     static_cast<unsigned char>(sectors >> 8),
                                     0,
                                     0};
    disk.replace(446, sizeof entry, reinterpret_cast<const char*>(entry), sizeof entry);
    disk[510] = '\x55';
    disk[511] = '\xAA';
    WriteBytes(Disk(), disk);
    const ChildRun made =
        RunChild({"mkfs.fat", "-F", "16", "-s", "4", "-h", std::to_string(kDiskSectors), "--offset",
                  std::to_string(kDiskSectors), Disk().string(), std::to_string(sectors / 2)},
                 *top_);
    if (made.status != 0) *image_made_ += "mkfs.fat (FAT16): " + made.out + made.err;
  }

  // Takes every free cluster of the hard-disk image with one file.
  static void FillDisk() {
    const ChildRun listed = RunChild({"mdir", "-i", ImageOf(Drive::kDisk), "::"}, *top_);
    const std::size_t line = listed.out.find(" bytes free");
    std::string digits;
    for (std::size_t i = listed.out.rfind('\n', line) + 1; i < line; ++i) {
      if (std::isdigit(static_cast<unsigned char>(listed.out[i])) != 0) digits += listed.out[i];
    }
    if (digits.empty()) {
      *image_made_ += "mdir: " + listed.out + listed.err;
      return;
    }
    WriteBytes(*top_ / "FILL", std::string(std::stoul(digits), 'f'));
    const ChildRun filled =
        RunChild({"mcopy", "-i", ImageOf(Drive::kDisk), (*top_ / "FILL").string(), "::"}, *top_);
    if (filled.status != 0) *image_made_ += "mcopy FILL: " + filled.out + filled.err;
  }

  // The file mtools reads an image's drive from.
  static std::string ImageOf(Drive drive) {
    return drive == Drive::kDisk ? Disk().string() + kDiskPartition : Image().string();
  }

  // The bytes of `file` on a disk image; none when it has no such file.
  static std::optional<std::string> ImageRecord(Drive drive, const std::string& file) {
    const ChildRun read = RunChild({"mcopy", "-n", "-i", ImageOf(drive), "::" + file, "-"}, *top_);
    if (read.status != 0) return std::nullopt;
    return read.out;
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
  // The host folder that a drive of host folders is.
  static fs::path FolderOf(enum Drive drive) {
    return drive == Drive::kFull ? Drive() / "FULL" : drive == Drive::kRoomy ? *top_ / "e" : Drive();
  }
  static fs::path Image() { return *top_ / "a.img"; }
  static fs::path Disk() { return *top_ / "d.img"; }
  static fs::path Linux() { return *top_ / "linux"; }

  static int Status(const std::string& name) {
    const auto found = statuses_->find(name);
    return found == statuses_->end() ? -1 : found->second;
  }

  static fs::path* top_;
  static ChildRun* dosbox_;
  static std::map<std::string, int>* statuses_;
  static std::string* image_made_;                       ///< empty, or why the image could not be made
  static std::map<std::string, std::string>* listings_;  ///< each image's folders as made
  static bool full_;                                     ///< the full folder was mounted
};

fs::path* DosBox::top_ = nullptr;
ChildRun* DosBox::dosbox_ = nullptr;
std::map<std::string, int>* DosBox::statuses_ = nullptr;
std::string* DosBox::image_made_ = nullptr;
std::map<std::string, std::string>* DosBox::listings_ = nullptr;
bool DosBox::full_ = false;

TEST_F(DosBox, RanEveryCaseToTheEnd) {
  EXPECT_EQ(dosbox_->status, 0) << "timeout ends DOSBox with 124 after 300 s\n"
                                << dosbox_->out << dosbox_->err;
  EXPECT_EQ(ReadBytes(Drive() / "DONE.TXT"), "END\r\n") << dosbox_->out << dosbox_->err;
}

TEST_F(DosBox, GivesWhatLinuxGivesOrWhatDosMust) {
  ASSERT_EQ(*image_made_, "");
  const std::vector<DosCase> cases = Cases();
  std::vector<std::string> kaldor = {KaldorProgram()};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const DosCase& c = cases[i];
    if (c.drive == Drive::kFull && !full_) continue;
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
      std::string lines = linux.out.substr(0, linux.out.rfind("The manual"));
      const std::size_t usage = lines.find("\n  1  ") + 1;
      lines.replace(usage, lines.find('\n', usage) + 1 - usage, kHelpUsage);
      // DOS spells the program's name in capitals.
      for (std::size_t at = lines.find("   kaldor "); at != std::string::npos;
           at = lines.find("   kaldor ", at))
        lines.replace(at, 10, "   KALDOR ");
      EXPECT_EQ(out, CrLf(lines + kHelpEnd));
      continue;
    }
    EXPECT_EQ(out, CrLf(c.dos_out));
    if (c.drive == Drive::kImage || c.drive == Drive::kDisk) {
      EXPECT_EQ(ImageRecord(c.drive, c.dos_file), c.dos_record);
    } else if (!c.dos_file.empty()) {
      EXPECT_EQ(Record(FolderOf(c.drive) / c.dos_file), c.dos_record);
    }
  }
}

// Each branch ends the line of KALDOR's message before its own.
TEST_F(DosBox, TheDosBatchJobTakesEachBranch) {
  for (const JobRun& run : kJobRuns) {
    const std::string out = ReadBytes(Drive() / (std::string(run.folder) + ".TXT"));
    const std::string ending = std::string(run.said) + "\r\n";
    EXPECT_TRUE(out.size() >= ending.size() &&
                out.compare(out.size() - ending.size(), ending.size(), ending) == 0 &&
                (out.size() == ending.size() || out[out.size() - ending.size() - 1] == '\n'))
        << run.folder << ": " << out;
  }
  EXPECT_EQ(ReadBytes(Drive() / "JOB1" / "REC.DAT").substr(0, 5), "SMITH");
  EXPECT_EQ(ReadBytes(Drive() / "JOB2" / "REC.DAT"),
            "SMITH" + kBlank.substr(5, 45) + "04-07-91" + kBlank.substr(58))
      << "made, then updated";
  EXPECT_FALSE(fs::exists(Drive() / "JOB5" / "REC.DAT")) << "an old PC touches nothing";
  // The lines the DOS guide shows of the job are the job's own, in order.
  const std::string guide = ReadBytes(KALDOR_DOS_GUIDE);
  const std::size_t start = guide.find("```bat\nIF EXIST REC.DAT");
  ASSERT_NE(start, std::string::npos) << "the guide shows no part of the job";
  const std::string shown = CrLf(guide.substr(start + 7, guide.find("```", start + 7) - start - 7));
  EXPECT_NE(ReadBytes(KALDOR_DOS_JOB).find(shown), std::string::npos) << shown;
}

TEST_F(DosBox, TheImageIsSoundAfterwards) {
  ASSERT_EQ(*image_made_, "");
  const ChildRun check = RunChild({"fsck.fat", "-n", Image().string()}, *top_);
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

TEST_F(DosBox, ANameThatNamesNoFileIsRefusedAndMakesNoEntry) {
  ASSERT_EQ(*image_made_, "");
  const std::vector<RefusedTail> refused = RefusedTails();
  for (std::size_t i = 0; i < refused.size(); ++i) {
    for (int k = 0; k < kRefusedTries; ++k) {
      const std::string run = "F" + std::to_string(i) + "_" + std::to_string(k);
      EXPECT_EQ(Status(run), 3) << refused[i].tail << ", try " << k + 1;
      EXPECT_EQ(ReadBytes(Drive() / (run + ".TXT")), refused[i].out) << refused[i].tail << ", try " << k + 1;
    }
  }
  EXPECT_EQ(ImageRecord(Drive::kImage, "AB.DAT"), kAbBytes);
  // The SUB folders as they were; each root holds only what the other cases made there.
  std::map<enum Drive, std::set<std::string>> made;
  for (const DosCase& c : Cases()) made[c.drive].insert(c.dos_file);
  for (const enum Drive drive : {Drive::kImage, Drive::kDisk}) {
    EXPECT_EQ(Listing(drive, "::SUB"), (*listings_)[ImageOf(drive) + "::SUB"]);
    const std::string before = (*listings_)[ImageOf(drive) + "::"];
    std::istringstream after(Listing(drive, "::"));
    for (std::string entry; std::getline(after, entry);) {
      const std::string file = entry.substr(entry.rfind('/') + 1);
      EXPECT_TRUE(before.find(entry) != std::string::npos || made[drive].count(file) != 0)
          << "a new entry: " << entry;
    }
  }
  // The FAT16 partition, checked as a disk of its own.
  const std::string disk = ReadBytes(Disk());
  WriteBytes(*top_ / "d.part", disk.substr(512 * kDiskSectors));
  const ChildRun check = RunChild({"fsck.fat", "-n", (*top_ / "d.part").string()}, *top_);
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

// The DOS calls and instructions that the guide counts, as COUNT21.COM
// counts them in INT 21h and the single-step interrupt: a count is exact, not
// a timing.
TEST_F(DosBox, TheGuidesCountsOfCallsAndInstructionsAreWhatDosSees) {
  const std::vector<CountedRun> counted = CountedRuns();
  ASSERT_FALSE(counted.empty()) << "the DOS guide counts no calls";
  for (std::size_t i = 0; i < counted.size(); ++i) {
    const std::string out = ReadBytes(Drive() / ("C" + std::to_string(i) + ".TXT"));
    const std::string heading = "INT 21h calls: ";
    const std::size_t at = out.find(heading);
    ASSERT_NE(at, std::string::npos) << counted[i].tail << ": " << out;
    EXPECT_EQ(std::atoi(out.c_str() + at + heading.size()), counted[i].calls)
        << "KALDOR" << counted[i].tail << " (" << counted[i].before << "): " << out.substr(at);
    // The instructions are the shipped program's: a build of the same
    // sources made otherwise (KALDOR_DOS_EXE, at -O0) makes the same calls
    // with instructions of its own.
    if (DosProgram() != KALDOR_DOS_EXE) continue;
    const std::string steps = "Instructions: ";
    const std::size_t steps_at = out.find(steps);
    ASSERT_NE(steps_at, std::string::npos) << counted[i].tail << ": " << out;
    EXPECT_EQ(std::atol(out.c_str() + steps_at + steps.size()), counted[i].instructions)
        << "KALDOR" << counted[i].tail << " (" << counted[i].before << ")";
  }
}

TEST_F(DosBox, AFullFolderWasTried) {
  if (!full_) GTEST_SKIP() << "mounting the full folder (a 64 KiB tmpfs) needs root";
  EXPECT_EQ(fs::file_size(Drive() / "FULL" / "EMPTY.DAT"), 0U);
}

TEST_F(DosBox, TooOldADosIsToldSoAndTouchesNothing) {
  const std::string message = CrLf(TooOld());
  EXPECT_EQ(Status("OLD"), 6);
  EXPECT_EQ(ReadBytes(Drive() / "OLD.TXT"), message);
  // DOS 1 has no exit status: the program ends through INT 20h, with 0.
  EXPECT_EQ(Status("DOS1"), 0);
  EXPECT_EQ(ReadBytes(Drive() / "DOS1.TXT"), message);
  EXPECT_FALSE(fs::exists(Drive() / "OLD.DAT"));
}

}  // namespace
}  // namespace kaldor::testing
