// The DOS build's record file and its run, on this machine: a stand-in for
// INT 21h keeps the files and plays what DOSBox cannot, SHARE's refusals and
// a full disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dos/services.h"
#include "record_file.h"
#include "records.h"
#include "run.h"
#include "said.h"

namespace kaldor {
namespace {

// A DOS with one disk and the NUL and CLOCK$ devices; one file open at a
// time, as the run keeps it. It answers as DOS does, and can play the drives
// that answer otherwise and the failure of any one call.
struct FakeDos {
  std::map<std::string, std::string> files;
  std::size_t free_bytes = 1 << 20;  ///< what the disk can still take
  int lock_error = 0;                ///< when not 0, every region lock fails with it
  std::vector<std::string> calls;    ///< each call by its AX (and a region's bytes)
  std::string device_bytes;          ///< what was written to a device
  bool raw = false;                  ///< the device was set to raw mode

  // Another program, or a drive that answers otherwise.
  std::string failing;  ///< the kind of call that fails (see Kind), with `failing_error`
  std::uint16_t failing_error = 0;
  int failing_on = 0;  ///< only the failing_on'th call of the kind fails; 0: every one
  int calls_of_failing_kind = 0;
  std::size_t failed_at = 0;          ///< how many calls were made when it failed; 0: it did not
  std::string made_meanwhile;         ///< a file another program makes between the open and the make
  bool seek_stops_at_end = false;     ///< a seek past the end lands at the end (DOSBox's disk images)
  bool cut_ignored = false;           ///< a write of no bytes cuts nothing (DOSBox's disk images)
  bool full_writes_vanish = false;    ///< a write to a full disk says it wrote all, and keeps nothing
  int free_clusters = -1;             ///< what the disk says it has free; -1: free_bytes in 2 KiB clusters
  std::uint16_t cluster_sectors = 4;  ///< what the disk says a cluster holds (DOSBox's host folders: 127)
  bool remote = false;                ///< the drive says it is a network drive (4409h)
  std::uint16_t track_error = 0;      ///< when not 0, a read of a sector through the driver fails with it
  std::uint16_t version = 0x0005;     ///< what 3000h says: AL major, AH minor (5.0)
  long fat32_free = -1;               ///< the free clusters 7303h tells; -1: DOS has no 7303h
  bool short_writes = false;          ///< a write stores half of what it is given, and says so
  /// A seek to the end of a file that is a whole number of 512-byte clusters
  /// loses every write after it that the handle makes (DOSBox's FAT images).
  bool end_seek_loses_writes = false;
  bool losing_writes = false;
  // One call that lies: the `lie_on`th call of the kind `lying` (see Lie).
  std::string lying;
  int lie_on = 0;
  int calls_of_lying_kind = 0;
  bool lied = false;

  std::string name;
  std::uint32_t position = 0;
  std::uint16_t device_word = 0;  ///< 0 for a file
  bool open = false;

  static constexpr std::uint16_t kHandle = 5;

  static std::string Kind(const DosRegisters& r) {
    switch (r.ax >> 8) {
      case 0x3D:
        return "open";
      case 0x5B:
        return "make";
      case 0x3E:
        return "close";
      case 0x3F:
        return "read";
      case 0x36:
        return "space";
      case 0x73:
        return "fat32 space";
      case 0x40:
        return r.cx == 0 ? "cut" : "write";
      case 0x42:
        return (r.ax & 0xFF) == 2 ? "size" : "seek";
      case 0x44:
        switch (r.ax & 0xFF) {
          case 0:
            return "device";
          case 1:
            return "raw";
          case 9:
            return "remote";
          default:
            return "track";
        }
      case 0x5C:
        return (r.ax & 0xFF) == 0 ? "lock" : "unlock";
      default:
        return "other";
    }
  }

  // Where a folder's own name is: the current one, the root, SUBDIR.
  static bool IsFolder(std::string name) {
    if (!name.empty() && (name.back() == '\\' || name.back() == '/')) name.pop_back();
    return name.empty() || name == "A:" || name == "SUBDIR" || name == ".";
  }

  void Fail(DosRegisters& r, std::uint16_t error) {
    r.ax = error;
    r.carry = true;
  }

  void Call(DosRegisters& r) {
    char call[32];
    std::snprintf(call, sizeof call, "%04X", r.ax);
    calls.emplace_back(call);
    r.carry = false;
    const std::string kind = Kind(r);
    if (kind == failing && (++calls_of_failing_kind == failing_on || failing_on == 0)) {
      if (kind == "close") open = false;  // the handle is gone all the same
      if (failed_at == 0) failed_at = calls.size();
      return Fail(r, failing_error);
    }
    const std::uint16_t function = r.ax >> 8;
    const std::uint8_t al = r.ax & 0xFF;
    if (r.ax == 0x4409) {  // a drive's call, not a handle's: A: to C: are there
      if ((r.bx & 0xFF) > 3) return Fail(r, 15);
      r.dx = remote ? 0x1000 : 0x0802;
      return;
    }
    if (r.ax == 0x3000) {
      r.ax = version;
      return;
    }
    if (r.ax == 0x1900) {
      r.ax = 2;  // C:
      return;
    }
    if (r.ax == 0x7303) {  // the drive's own counts, in 512-byte clusters
      EXPECT_EQ(static_cast<const char*>(r.ds_dx), std::string("C:\\"));
      if (fat32_free < 0) return Fail(r, 0x7300);
      EXPECT_EQ(r.cx, 44) << "DOS writes 44 bytes, whatever CX says";
      // Its size and version, then the sectors of a cluster, the bytes of a
      // sector and the free clusters, each in the processor's own order.
      auto* answer = static_cast<char*>(r.es_di);
      const std::uint16_t size = 44;
      const std::uint16_t version = 0;
      const std::uint32_t counts[] = {1, 512, static_cast<std::uint32_t>(fat32_free)};
      std::memcpy(answer, &size, sizeof size);
      std::memcpy(answer + 2, &version, sizeof version);
      std::memcpy(answer + 4, counts, sizeof counts);
      return;
    }
    if (r.ax == 0x440D) {
      EXPECT_EQ(r.cx, 0x0861) << "a block device request other than a read";
      if (track_error != 0) return Fail(r, track_error);
      return;
    }
    if (function == 0x36) {  // 2 KiB clusters, unless it says otherwise
      r.ax = cluster_sectors;
      r.cx = 512;
      r.bx = static_cast<std::uint16_t>(free_clusters >= 0 ? free_clusters : free_bytes / 2048);
      return;
    }
    if (function == 0x3D || function == 0x5B) {
      const std::string wanted = static_cast<const char*>(r.ds_dx);
      // NUL is in every folder, and only there; a folder's own name is not
      // found, as on DOSBox's disk images.
      if (IsFolder(wanted)) return Fail(r, 3);
      const std::size_t separator = wanted.find_last_of("\\/");
      if (separator != std::string::npos && !IsFolder(wanted.substr(0, separator + 1))) return Fail(r, 3);
      const bool nul = wanted.size() >= 3 && wanted.compare(wanted.size() - 3, 3, "NUL") == 0 &&
                       IsFolder(wanted.substr(0, wanted.size() - 3));
      // DOSBox's words: NUL a device with its high byte set, CLOCK$ the
      // clock; a device's name takes a colon (NUL:, PRN:).
      device_word = nul || wanted == "NUL:"               ? 0x8084
                    : wanted == "CLOCK$"                  ? 0x8088
                    : wanted == "PRN" || wanted == "PRN:" ? 0x80C0
                                                          : 0;
      if (function == 0x5B && wanted == made_meanwhile) files[wanted] = "theirs";
      const bool exists = device_word != 0 || files.count(wanted) != 0;
      if (function == 0x3D && !exists) return Fail(r, 2);
      if (function == 0x5B && exists) return Fail(r, 80);
      if (function == 0x5B) files[wanted] = "";
      name = wanted;
      position = 0;
      open = true;
      losing_writes = false;
      raw = false;
      r.ax = kHandle;
      return;
    }
    EXPECT_TRUE(open && r.bx == kHandle) << "a call on a handle not open: " << call;
    std::string no_file;  // a device's: nothing is kept of it
    std::string& bytes = device_word != 0 ? no_file : files[name];
    const bool lie =
        kind == (lying == "write elsewhere" ? "write" : lying) && ++calls_of_lying_kind == lie_on;
    lied = lied || lie;
    switch (function) {
      case 0x3E:
        open = false;
        return;
      case 0x3F: {
        const std::size_t count = device_word != 0 || position >= bytes.size()
                                      ? 0
                                      : std::min<std::size_t>(r.cx, bytes.size() - position);
        if (count > 0) bytes.copy(static_cast<char*>(const_cast<void*>(r.ds_dx)), count, position);
        position += static_cast<std::uint32_t>(count);
        r.ax = static_cast<std::uint16_t>(count);
        return;
      }

      case 0x40: {
        if (device_word != 0) {
          device_bytes.append(static_cast<const char*>(r.ds_dx), r.cx);
          r.ax = r.cx;
          return;
        }
        if (r.cx == 0) {  // cuts or extends the file at its position
          if (!cut_ignored) bytes.resize(position);
          return;
        }
        // A full disk takes what fits in the room left, and says how much.
        const std::size_t room =
            bytes.size() + free_bytes > position ? bytes.size() + free_bytes - position : 0;
        if ((full_writes_vanish && room < r.cx) || (lie && lying == "write") ||
            losing_writes) {  // kept nowhere
          r.ax = r.cx;
          return;
        }
        if (lie && lying == "write elsewhere") ++position;
        const std::size_t asked = short_writes ? (r.cx + 1) / 2 : r.cx;
        const std::size_t count = asked < room ? asked : room;
        if (position + count > bytes.size()) {
          free_bytes -= position + count - bytes.size();
          bytes.resize(position + count, '\0');
        }
        bytes.replace(position, count, static_cast<const char*>(r.ds_dx), count);
        position += static_cast<std::uint32_t>(count);
        if (lie && lying == "write elsewhere") --position;  // where it should have ended
        r.ax = static_cast<std::uint16_t>(count);
        return;
      }
      case 0x42: {
        const std::uint32_t offset = static_cast<std::uint32_t>(r.cx) << 16 | r.dx;
        const auto size = static_cast<std::uint32_t>(bytes.size());
        position = device_word != 0 ? 0 : al == 2 ? size + offset : offset;
        if (seek_stops_at_end && position > size) position = size;
        std::uint32_t said = position;
        if (lie && lying == "seek") ++position;                      // says it landed where asked
        if (lie && lying == "size") said = said > 0 ? said - 1 : 1;  // a size it does not hold
        if (al == 2 && end_seek_loses_writes && size % 512 == 0) losing_writes = true;
        r.dx = static_cast<std::uint16_t>(said >> 16);
        r.ax = static_cast<std::uint16_t>(said);
        return;
      }
      case 0x44:
        if (al == 0) r.dx = device_word != 0 ? device_word : 0x0002;  // a device, or a file on drive C
        // DOS takes only a device's low byte, and refuses a word with a high one.
        if (al == 1 && (r.dx & 0xFF00) != 0) return Fail(r, 13);
        if (al == 1) raw = (r.dx & 0x20) != 0;
        return;
      case 0x5C: {
        calls.back() += " " + std::to_string(static_cast<std::uint32_t>(r.cx) << 16 | r.dx) + " " +
                        std::to_string(static_cast<std::uint32_t>(r.si) << 16 | r.di);
        if (al == 0 && lock_error != 0) return Fail(r, static_cast<std::uint16_t>(lock_error));
        return;
      }
      default:
        ADD_FAILURE() << "a call the DOS layer does not make: " << call;
        return Fail(r, 1);
    }
  }
};

FakeDos* dos = nullptr;

// Where calls come in a run's list of them, for properties of their order.
struct Calls {
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const std::vector<std::string>& list;
  // The first and the last call that begins with `prefix`; kNone: none.
  std::size_t First(const std::string& prefix) const {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].rfind(prefix, 0) == 0) return i;
    }
    return kNone;
  }
  std::size_t Last(const std::string& prefix) const {
    for (std::size_t i = list.size(); i-- > 0;) {
      if (list[i].rfind(prefix, 0) == 0) return i;
    }
    return kNone;
  }
};

class DosLayer : public ::testing::Test {
 protected:
  void SetUp() override { dos = &dos_; }
  void TearDown() override {
    EXPECT_FALSE(dos_.open) << "the run leaves the file open";
    dos = nullptr;
  }

  struct Result {
    int status;
    std::string out;
  };

  // Runs kaldor with `args` on the stand-in.
  Result Run(std::vector<std::string> args) {
    std::vector<char*> argv = {const_cast<char*>("KALDOR")};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::FILE* out = std::tmpfile();
    EXPECT_NE(out, nullptr);
    const int status = kaldor::Run(static_cast<int>(argv.size()) - 1, argv.data(), out);
    std::string text;
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(out);
    return {status, text};
  }

  FakeDos dos_;
};

TEST_F(DosLayer, CreateOpensWithoutCuttingWritesTheRecordThenCutsAndUnlocksBeforeTheClose) {
  dos_.files["REC.DAT"] = std::string(400, 'x');
  const Result run = Run({"REC.DAT", "C", "1", "smith"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(dos_.files["REC.DAT"], "SMITH" + kBlank.substr(5));
  // Opened for reading and writing, denying nobody, and never by the call
  // that cuts; the whole file locked before any write, and unlocked after the
  // last one, before the close; then read back through a handle of its own.
  const Calls calls{dos_.calls};
  EXPECT_EQ(dos_.calls.front(), "3D42");
  EXPECT_EQ(calls.First("3C"), calls.kNone) << "a create that cuts";
  EXPECT_LT(calls.First("5C00 0 4294967295"), calls.First("4000"));
  EXPECT_LT(calls.Last("4000"), calls.First("5C01 0 4294967295"));
  EXPECT_LT(calls.Last("5C01"), calls.First("3E00"));
  EXPECT_LT(calls.First("3E00"), calls.First("3D40"));
  EXPECT_LT(calls.First("3D40"), calls.Last("3F00"));
  EXPECT_EQ(dos_.calls.back(), "3E00");
}

TEST_F(DosLayer, CreateMakesAMissingFileWithTheCallThatNeverCuts) {
  EXPECT_EQ(Run({"NEW.DAT", "C"}).status, 0);
  EXPECT_EQ(dos_.files["NEW.DAT"], kBlank);
  // Its NUL looked for first: a folder's name is never made.
  ASSERT_GE(dos_.calls.size(), 3U);
  EXPECT_EQ(dos_.calls[0], "3D42");
  EXPECT_EQ(dos_.calls[1], "3D40") << "the probe of NEW.DAT\\NUL";
  EXPECT_EQ(dos_.calls[2], "5B00");
}

TEST_F(DosLayer, UpdateOpensForReadingAndWritingAndLocksEachRunOfFields) {
  dos_.files["REC.DAT"] = std::string(312, '.');
  EXPECT_EQ(Run({"REC.DAT", "U", "2", "jones", "1", "smith", "16", "x"}).status, 0);
  EXPECT_EQ(dos_.files["REC.DAT"],
            "SMITH" + std::string(25, ' ') + "JONES" + std::string(15, ' ') + std::string(261, '.') + "F");
  // Each run of fields locked before any write, and no seek to the end
  // before a write inside the file; the record read before the first write
  // (from where the open left the handle: no seek before it); the unlocks
  // before the close, and the read-back after it.
  const Calls calls{dos_.calls};
  EXPECT_LT(calls.Last("5C00"), calls.First("4000"));
  EXPECT_NE(calls.First("5C00 0 50"), calls.kNone);
  EXPECT_NE(calls.First("5C00 311 1"), calls.kNone);
  EXPECT_EQ(calls.First("4202"), calls.kNone) << "a seek to the end";
  EXPECT_LT(calls.First("3F00"), calls.First("4200"));
  EXPECT_LT(calls.Last("4000"), calls.First("5C01"));
  EXPECT_LT(calls.Last("5C01"), calls.First("3E00"));
  EXPECT_LT(calls.First("3E00"), calls.First("3D40"));
  dos_.calls.clear();
  EXPECT_EQ(Run({"GONE.DAT", "U", "1", "x"}).out, NoSuchFile("GONE.DAT"));
  EXPECT_EQ(dos_.files.count("GONE.DAT"), 0U) << "an update never creates";
}

TEST_F(DosLayer, AnotherProgramsLockRefusesTheRunAndNoShareWritesAsEver) {
  const std::string& old = kOldRecord;
  const std::string updated = "SMITH" + std::string(25, ' ') + old.substr(30);
  const struct {
    int lock_error;
    int status;
    std::string out;
    std::string left;
  } cases[] = {
      {33, 3, AccessDenied("REC.DAT"), old},  // lock violation
      {32, 3, AccessDenied("REC.DAT"), old},  // sharing violation
      {1, 0, "", updated},                    // invalid function: no SHARE
      {6, 0, "", updated},                    // any other failure
  };
  for (const auto& c : cases) {
    for (const char* mode : {"C", "U"}) {
      dos_.files["REC.DAT"] = old;
      dos_.lock_error = c.lock_error;
      dos_.calls.clear();
      const Result run = Run({"REC.DAT", mode, "1", "smith"});
      EXPECT_EQ(run.status, c.status) << c.lock_error << mode;
      EXPECT_EQ(run.out, c.out) << c.lock_error << mode;
      const std::string expected_left =
          std::string(mode) == "C" && c.status == 0 ? "SMITH" + kBlank.substr(5) : c.left;
      EXPECT_EQ(dos_.files["REC.DAT"], expected_left) << c.lock_error << mode;
      if (c.status == 3) {
        for (const std::string& call : dos_.calls) EXPECT_NE(call, "4000") << "nothing is written";
        EXPECT_EQ(dos_.calls.back(), "3E00");
      }
    }
  }
}

TEST_F(DosLayer, FullDiskFailsAWriteThatMustGrowTheFile) {
  const std::string& old = kOldRecord;
  dos_.free_bytes = 0;
  // Over a whole old record a create needs no room, and an update of it none.
  dos_.files["REC.DAT"] = old + "tail";
  EXPECT_EQ(Run({"REC.DAT", "C", "1", "smith"}).status, 0);
  EXPECT_EQ(dos_.files["REC.DAT"], "SMITH" + kBlank.substr(5));
  dos_.files["REC.DAT"] = old;
  EXPECT_EQ(Run({"REC.DAT", "U", "2", "jones"}).status, 0);
  // A write short of what it asked for is a failed write.
  const struct {
    std::vector<std::string> args;
    std::string before;
    std::size_t free;
    std::string left;
  } cases[] = {
      {{"NEW.DAT", "C"}, "", 0, ""},  // no free cluster: nothing written
      {{"NEW.DAT", "C", "1", "smith"}, "", 100, ("SMITH" + kBlank.substr(5)).substr(0, 100)},
      {{"NEW.DAT", "U", "2", "jones"}, "short", 0, "short"},
  };
  for (const auto& c : cases) {
    dos_.files.erase("NEW.DAT");
    if (c.args[1] == "U") dos_.files["NEW.DAT"] = c.before;
    dos_.free_bytes = c.free;
    dos_.free_clusters = c.free == 0 ? 0 : 1;  // a disk that says it has a cluster, and takes 100 bytes
    const Result run = Run(c.args);
    EXPECT_EQ(run.status, 5) << c.args[1] << c.free;
    EXPECT_EQ(run.out, ProblemWriting("NEW.DAT"));
    EXPECT_EQ(dos_.files["NEW.DAT"].substr(0, c.left.size()), c.left);
  }
  // A file that grows within the cluster it has needs no free one.
  dos_.files["NEW.DAT"] = std::string(300, '.');
  dos_.free_bytes = 12;
  dos_.free_clusters = 0;
  EXPECT_EQ(Run({"NEW.DAT", "U", "16", "x"}).status, 0);
  EXPECT_EQ(dos_.files["NEW.DAT"], std::string(300, '.') + std::string(11, '\0') + "F");
}

TEST_F(DosLayer, DeviceTakesANewRecordWithoutACutAndNoUpdate) {
  const Result run = Run({"NUL", "C", "1", "smith"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dos_.device_bytes, "SMITH" + kBlank.substr(5));
  EXPECT_TRUE(dos_.raw) << "no byte of the record is read as a control character";
  // Raw mode set; no lock, no seek, no size read and nothing cut.
  const std::vector<std::string> expected = {"3D42", "4400", "4401", "4000", "3E00"};
  EXPECT_EQ(dos_.calls, expected);
  dos_.device_bytes.clear();
  dos_.calls.clear();
  const Result update = Run({"NUL", "U", "1", "smith"});
  EXPECT_EQ(update.status, 5);
  EXPECT_EQ(update.out, ProblemWriting("NUL"));
  EXPECT_EQ(dos_.device_bytes, "");
  EXPECT_EQ(dos_.calls, (std::vector<std::string>{"3D42", "4400", "3E00"})) << "closed once it is known";
  EXPECT_EQ(Run({"A:\\NUL", "C"}).status, 0) << "NUL in a folder is NUL";
}

TEST_F(DosLayer, TheClockDeviceIsRefusedUntouched) {
  for (const char* mode : {"C", "U"}) {
    dos_.calls.clear();
    const Result run = Run({"CLOCK$", mode, "1", "120000"});
    EXPECT_EQ(run.status, 3) << mode;
    EXPECT_EQ(run.out, AccessDenied("CLOCK$"));
    EXPECT_EQ(dos_.device_bytes, "");
    const std::vector<std::string> expected = {"3D42", "4400", "3E00"};
    EXPECT_EQ(dos_.calls, expected);
  }
}

TEST_F(DosLayer, AWildcardNameIsRefusedBeforeDosSeesIt) {
  for (const char* name : {"A*.DAT", "REC?.DAT", "*"}) {
    const Result run = Run({name, "C", "1", "x"});
    EXPECT_EQ(run.status, 3) << name;
    EXPECT_EQ(run.out, ProblemOpening());
  }
  EXPECT_EQ(dos_.calls, std::vector<std::string>{});
}

TEST_F(DosLayer, AFileMadeByAnotherProgramBetweenTheOpenAndTheMakeIsOpenedAfterAll) {
  dos_.made_meanwhile = "NEW.DAT";
  EXPECT_EQ(Run({"NEW.DAT", "C", "1", "smith"}).status, 0);
  EXPECT_EQ(dos_.files["NEW.DAT"], "SMITH" + kBlank.substr(5));
  ASSERT_GE(dos_.calls.size(), 4U);
  EXPECT_EQ(dos_.calls[1], "3D40");  // NEW.DAT\NUL: no folder
  EXPECT_EQ(dos_.calls[2], "5B00");
  EXPECT_EQ(dos_.calls[3], "3D42");
}

TEST_F(DosLayer, AFileOver64KibIsCutWholeSizeRead) {
  dos_.files["BIG.DAT"] = std::string(65536 + 312, 'x');
  EXPECT_EQ(Run({"BIG.DAT", "C"}).status, 0);
  EXPECT_EQ(dos_.files["BIG.DAT"], kBlank);
}

// What a failure of each call DOS makes must give: the status, and the file
// as the other systems leave it in the same failure.
TEST_F(DosLayer, FailureOfEachCall) {
  const std::string& old = kOldRecord;
  const std::string created = "SMITH" + kBlank.substr(5);
  const std::string updated = "SMITH" + std::string(25, ' ') + old.substr(30);
  const std::string refused = AccessDenied("REC.DAT");
  const std::string unwritten = ProblemWriting("REC.DAT");
  const struct {
    const char* call;
    std::uint16_t error;
    std::vector<std::string> args;
    std::optional<std::string> before;  ///< none: no file
    int status;
    std::string out;
    std::optional<std::string> left;
  } cases[] = {
      // clang-format off
      {"open",   5,  {"C", "1", "smith"},  old,          3, refused, old},
      {"open",   4,  {"U", "1", "smith"},  old,          3, ProblemOpening(), old},
      // The folder is there (its NUL opens): a create refused as missing was refused by the disk.
      {"make",   2,  {"C", "1", "smith"},  std::nullopt, 3, refused, std::nullopt},
      {"make",   3,  {"C", "1", "smith"},  std::nullopt, 3, refused, std::nullopt},
      {"make",   4,  {"C", "1", "smith"},  std::nullopt, 3, ProblemOpening(), std::nullopt},
      {"make",   5,  {"C", "1", "smith"},  std::nullopt, 3, refused, std::nullopt},
      {"device", 1,  {"U", "1", "smith"},  old,          0, "", updated},     // written as a file
      {"lock",   1,  {"U", "1", "smith"},  old,          0, "", updated},     // no SHARE
      {"seek",   25, {"U", "1", "smith"},  old,          5, unwritten, old},  // seek error
      {"seek",   25, {"C", "1", "smith"},  old,          5, unwritten, old},
      {"write",  29, {"C", "1", "smith"},  old,          5, unwritten, old},  // write fault
      {"write",  29, {"U", "1", "smith"},  old,          5, unwritten, old},
      {"read",   30, {"U", "1", "smith"},  old,          5, unwritten, old},  // before the first write
      {"read",   30, {"C", "1", "smith"},  old + "tail", 5, unwritten, old + "tail"},
      {"read#2", 30, {"C", "1", "smith"},  old + "tail", 5, unwritten, created},  // the read-back
      {"read#2", 30, {"U", "1", "smith"},  old,          5, unwritten, updated},
      {"space",  1,  {"C", "1", "smith"},  std::nullopt, 0, "", created},  // not asked of the drive: written
      {"open#2", 4,  {"U", "1", "smith"},  old,          5, unwritten, updated},  // the read-back's
      {"cut",    5,  {"C", "1", "smith"},  old + "tail", 5, unwritten, created + "tail"},
      {"unlock", 1,  {"U", "1", "smith"},  old,          0, "", updated},     // the close lets go
      {"close",  6,  {"U", "1", "smith"},  old,          5, unwritten, updated},
      {"close",  6,  {"C", "1", "smith"},  std::nullopt, 5, unwritten, created},
      // clang-format on
  };
  for (const auto& c : cases) {
    dos_.files.clear();
    if (c.before) dos_.files["REC.DAT"] = *c.before;
    const std::string call = c.call;
    dos_.failing = call.substr(0, call.find('#'));
    dos_.failing_on = call.find('#') == std::string::npos ? 0 : std::stoi(call.substr(call.find('#') + 1));
    dos_.calls_of_failing_kind = 0;
    dos_.failing_error = c.error;
    dos_.failed_at = 0;
    dos_.calls.clear();
    std::vector<std::string> args = {"REC.DAT"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result run = Run(args);
    const std::string what = std::string(c.call) + " fails, " + c.args[0];
    EXPECT_EQ(run.status, c.status) << what;
    EXPECT_EQ(run.out, c.out) << what;
    const auto found = dos_.files.find("REC.DAT");
    EXPECT_EQ(found == dos_.files.end() ? std::nullopt : std::optional<std::string>(found->second), c.left)
        << what;
    EXPECT_FALSE(dos_.open) << what;
    // A failure ends the run at once: nothing more is asked of the file but
    // the unlocks and the close (and, of a name not found, whether it is a
    // folder, by an open of its NUL).
    EXPECT_NE(dos_.failed_at, 0U) << what;
    if (c.status == 0) continue;
    for (std::size_t i = dos_.failed_at; i < dos_.calls.size(); ++i) {
      EXPECT_TRUE(dos_.calls[i].rfind("5C01", 0) == 0 || dos_.calls[i] == "3E00" ||
                  (dos_.calls[i] == "3D40" && c.status == 3))
          << what << ": " << dos_.calls[i];
    }
  }
}

// Drives that answer otherwise than DOS does: each gives the record the other
// systems give, or a failed write, never status 0 over a wrong record.
TEST_F(DosLayer, DrivesThatAnswerOtherwise) {
  const std::string& old = kOldRecord;
  const std::string created = "SMITH" + kBlank.substr(5);
  const struct {
    const char* drive;
    bool stops, ignores_cut, vanishes;
    std::vector<std::string> args;
    std::string before;
    int status;
    std::string left;
  } cases[] = {
      // clang-format off
      // A seek past the end stops there: the gap is filled with zero bytes.
      {"seek stops", true, false, false, {"U", "5", "abc"}, "0123456789", 0,
       "0123456789" + std::string(88, '\0') + "ABC"},
      {"seek stops", true, false, false, {"U", "2", "jones"}, "", 0,
       std::string(30, '\0') + "JONES" + std::string(15, ' ')},
      {"seek stops", true, false, false, {"U", "1", "smith", "16", "x"}, "short", 0,
       "SMITH" + std::string(25, ' ') + std::string(281, '\0') + "F"},
      {"seek stops", true, false, false, {"U", "16", "x"}, std::string(310, '.'), 0,
       std::string(310, '.') + std::string(1, '\0') + "F"},  // one byte short of the field
      // A cut that cuts nothing is a failed write; the record is there all the same.
      {"cut ignored", false, true, false, {"C", "1", "smith"}, std::string(1000, 'x'), 5,
       created + std::string(688, 'x')},
      {"cut ignored", false, true, false, {"C", "1", "smith"}, old, 0, created},
      // A full disk that says it wrote what it never kept.
      {"full", false, false, true, {"C", "1", "smith"}, "", 5, ""},
      {"full", false, false, true, {"U", "2", "jones"}, "", 5, ""},
      {"full", false, false, true, {"U", "16", "x"}, "0123456789", 5, "0123456789"},
      {"full", false, false, true, {"C", "1", "smith"}, old, 0, created},
      {"full", false, false, true, {"U", "1", "smith"}, old, 0, "SMITH" + std::string(25, ' ') + old.substr(30)},
      // clang-format on
  };
  for (const auto& c : cases) {
    dos_.files = {{"REC.DAT", c.before}};
    dos_.free_bytes = c.vanishes ? 0 : 1 << 20;
    dos_.seek_stops_at_end = c.stops;
    dos_.cut_ignored = c.ignores_cut;
    dos_.full_writes_vanish = c.vanishes;
    std::vector<std::string> args = {"REC.DAT"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result run = Run(args);
    const std::string what = std::string(c.drive) + ": " + c.args[0] + " " + c.args[1];
    EXPECT_EQ(run.status, c.status) << what;
    EXPECT_EQ(run.out, c.status == 0 ? "" : ProblemWriting("REC.DAT")) << what;
    EXPECT_EQ(dos_.files["REC.DAT"], c.left) << what;
  }
}

// DOSBox's disk images lose every write after a seek to the end of a file
// whose size is a whole number of clusters: a field inside such a file is
// written after a seek straight to it, with no seek to the end before.
TEST_F(DosLayer, AnUpdateInsideAFileOfWholeClustersIsWritten) {
  dos_.end_seek_loses_writes = true;
  for (const std::size_t size : {512U, 1024U, 4096U, 65536U}) {
    const std::string before(size, '.');
    dos_.files = {{"ONE.DAT", before}};
    const Result run = Run({"ONE.DAT", "U", "2", "jones", "16", "x"});
    EXPECT_EQ(run.status, 0) << size;
    EXPECT_EQ(dos_.files["ONE.DAT"], before.substr(0, 30) + "JONES" + std::string(15, ' ') +
                                         before.substr(50, 261) + "F" + before.substr(312))
        << size;
  }
}

// A drive that lies in one call, in each way one call can: a write that says
// it wrote and kept nothing, or kept it one byte further on; a seek that says
// it landed where asked and landed a byte further on; a size one byte short
// of what the file holds. Whichever call of the run lies, status 0 comes only
// over the record the truth gives.
TEST_F(DosLayer, NoSingleLieEndsWithStatusZeroOverOtherBytes) {
  const std::string& old = kOldRecord;
  const struct {
    std::vector<std::string> args;
    std::optional<std::string> before;
  } runs[] = {
      {{"C", "1", "smith"}, std::nullopt},
      {{"C", "1", "smith"}, old + "tail"},
      {{"U", "1", "smith", "3", "4/7/91", "16", "x"}, old},
      {{"U", "2", "jones", "16", "x"}, std::string(512, '.')},
      {{"U", "5", "abc"}, std::string(10, 's')},
      {{"U", "2", "jones"}, ""},
  };
  for (const auto& run : runs) {
    std::vector<std::string> args = {"REC.DAT"};
    args.insert(args.end(), run.args.begin(), run.args.end());
    for (const char* lie : {"write", "write elsewhere", "seek", "size"}) {
      for (const bool stops : {false, true}) {
        // The truth first, which also counts the calls of the kind.
        dos_ = FakeDos();
        if (run.before) dos_.files["REC.DAT"] = *run.before;
        dos_.seek_stops_at_end = stops;
        dos_.lying = lie;
        const Result truth = Run(args);
        ASSERT_EQ(truth.status, 0);
        const std::string right = dos_.files["REC.DAT"];
        const int calls = dos_.calls_of_lying_kind;
        for (int n = 1; n <= calls; ++n) {
          dos_ = FakeDos();
          if (run.before) dos_.files["REC.DAT"] = *run.before;
          dos_.seek_stops_at_end = stops;
          dos_.lying = lie;
          dos_.lie_on = n;
          const Result lied = Run(args);
          const std::string what = std::string(lie) + " #" + std::to_string(n) +
                                   (stops ? " (seeks stop)" : "") + ": " + run.args[0] + " " + run.args[1];
          EXPECT_TRUE(dos_.lied) << what;
          if (lied.status == 0) {
            EXPECT_EQ(dos_.files["REC.DAT"], right) << what;
          } else {
            EXPECT_EQ(lied.status, 5) << what;
            EXPECT_EQ(lied.out, ProblemWriting("REC.DAT")) << what;
          }
        }
      }
    }
  }
}

// The layer itself: a write that goes out short, however the file looks
// afterwards, is a failed write.
TEST_F(DosLayer, AShortWriteFails) {
  dos_.files["REC.DAT"] = std::string(312, ' ');
  dos_.short_writes = true;
  OpenFailure failure = OpenFailure::kOther;
  const RecordFile file = OpenRecordFile("REC.DAT", OpenMode::kUpdate, &failure);
  ASSERT_GE(file.handle, 0);
  EXPECT_FALSE(WriteRecordBytes(file, 0, "    XX", 6)) << "three of six bytes went out";
  EXPECT_FALSE(CloseRecordFile(file));
}

// A folder's name, the root folder's included, is refused as DOS refuses a
// folder; a name on a missing path is still missing. A name that ends as a
// folder's is refused before any call that can make an entry (DOSBox's
// disk images made a directory entry of stray bytes of it): only the drive
// it names is asked after (4409h); another is made only once its NUL shows
// it is no folder.
TEST_F(DosLayer, AFoldersNameIsRefused) {
  for (const char* name : {"A:\\", "A:", "\\", "SUBDIR", "SUBDIR\\", ".", "..", "A:.", "A:SUBDIR\\.",
                           "A:\\SUBDIR\\..", "SUBDIR/.", "NODIR\\"}) {
    for (const char* mode : {"C", "U"}) {
      dos_.calls.clear();
      const Result run = Run({name, mode, "1", "x"});
      const std::string what = std::string(name) + " " + mode;
      EXPECT_EQ(run.status, 3) << what;
      EXPECT_EQ(run.out, AccessDenied(std::string(name))) << what;
      EXPECT_FALSE(dos_.open);
      for (const std::string& call : dos_.calls) EXPECT_NE(call, "5B00") << what;
      if (std::string(name) != "SUBDIR") {
        const bool drive = name[1] == ':';
        EXPECT_EQ(dos_.calls, std::vector<std::string>(drive ? 1 : 0, "4409")) << what << ": DOS was asked";
      }
    }
  }
  for (const auto& [file, bytes] : dos_.files) ADD_FAILURE() << "made " << file;
  for (const char* name :
       {"NODIR\\REC.DAT", "", "REC.", "A:REC..DAT", "Q:", "Q:\\", "Q:\\SUB\\..", "Q:REC.DAT"}) {
    dos_.calls.clear();
    const Result run = Run({name, "U"});
    EXPECT_EQ(run.out, NoSuchFile(std::string(name))) << name;
  }
}

// No call that the job does not need: no lock after DOS said it has none
// (no SHARE), no device query of a file just made, and no seek to the end
// where the read before the first write found the file's end.
TEST_F(DosLayer, NoCallTheJobDoesNotNeed) {
  const auto count = [this](const std::string& prefix) {
    return std::count_if(dos_.calls.begin(), dos_.calls.end(),
                         [&prefix](const std::string& call) { return call.rfind(prefix, 0) == 0; });
  };
  dos_.lock_error = 1;  // invalid function: no SHARE
  dos_.files["REC.DAT"] = kOldRecord;
  EXPECT_EQ(Run({"REC.DAT", "U", "1", "smith", "3", "4/7/91", "16", "x"}).status, 0);
  EXPECT_EQ(count("5C"), 1) << "lock calls after DOS said it has none";
  dos_.lock_error = 0;
  dos_.calls.clear();
  EXPECT_EQ(Run({"NEW.DAT", "C", "1", "smith"}).status, 0);
  EXPECT_EQ(count("4400"), 0) << "a device query of a file just made";
  EXPECT_EQ(count("4202"), 0);
  dos_.calls.clear();
  EXPECT_EQ(Run({"REC.DAT", "C", "1", "smith"}).status, 0);
  EXPECT_EQ(count("4202"), 0) << "a seek to the end of a file the read found the end of";
  EXPECT_EQ(dos_.files["REC.DAT"], "SMITH" + kBlank.substr(5));
  // A longer file is still cut.
  dos_.files["REC.DAT"] = kOldRecord + "tail";
  EXPECT_EQ(Run({"REC.DAT", "C", "1", "smith"}).status, 0);
  EXPECT_EQ(dos_.files["REC.DAT"], "SMITH" + kBlank.substr(5));
}

// A name that names no DOS file, by DOS's own rules, is refused before DOS
// is asked anything: a character DOS forbids in a name (some drives drop it
// and make or open another file), or a last part with no base name. `.`
// and `..` stay folders' names, and a colon after a device's name is the
// device's.
TEST_F(DosLayer, ANameDosForbidsReachesNoCall) {
  std::vector<std::string> names = {".DAT",   ".X",    "...", "A:.DAT",  "SUBDIR\\.DAT",
                                    "A:\\.X", "A:B:C", ":",   "A:PRN:X", ".DAT:"};
  for (const char c : std::string("+,;=[]|<>\" *?")) names.push_back(std::string("A:A") + c + "B.DAT");
  for (const char c : {'\x01', '\t', '\x1f'}) names.push_back(std::string("A") + c + "B.DAT");
  names.push_back("SUB+DIR\\REC.DAT");
  for (const std::string& name : names) {
    for (const char* mode : {"C", "U"}) {
      dos_.calls.clear();
      const Result run = Run({name, mode, "1", "x"});
      const std::string what = name + " " + mode;
      EXPECT_EQ(run.status, 3) << what;
      EXPECT_EQ(run.out, ProblemOpening()) << what;
      EXPECT_TRUE(dos_.calls.empty()) << what << ": DOS was asked";
    }
  }
  EXPECT_TRUE(dos_.files.empty());
}

TEST_F(DosLayer, ADevicesNameTakesItsColon) {
  EXPECT_EQ(Run({"PRN:", "C", "1", "smith"}).status, 0);
  EXPECT_EQ(dos_.device_bytes, "SMITH" + kBlank.substr(5));
  const Result update = Run({"NUL:", "U", "1", "smith"});
  EXPECT_EQ(update.status, 5);
  EXPECT_EQ(update.out, ProblemWriting("NUL:"));
  // A colon after a name that is no device's makes nothing.
  const Result none = Run({"NODEV:", "C", "1", "smith"});
  EXPECT_EQ(none.status, 3);
  EXPECT_EQ(none.out, NoSuchFile("NODEV:"));
  EXPECT_TRUE(dos_.files.empty());
}

// DOS 7.10 and later count a FAT32 drive's free space in 36h in clusters
// scaled to fit 16 bits, so little room reads as none: there 7303h tells.
TEST_F(DosLayer, Fat32sFreeSpaceAsDosCountsIt) {
  const struct {
    std::uint16_t version;
    long fat32_free;
    int status;
  } cases[] = {
      {0x0A07, 2, 0},   // 7.10: 7303h says two are free
      {0x0A07, 0, 5},   // and none
      {0x0A07, -1, 5},  // a 7.10 without the call
      {0x0007, 2, 5},   // 7.0 has no FAT32: 36h is the truth, and 7303h never asked
      {0x0005, 2, 5},
  };
  for (const auto& c : cases) {
    for (const char* name : {"REC.DAT", "C:REC.DAT"}) {
      dos_.files = {{name, ""}};
      dos_.free_clusters = 0;
      dos_.version = c.version;
      dos_.fat32_free = c.fat32_free;
      dos_.calls.clear();
      const std::string what = std::to_string(c.version) + " " + std::to_string(c.fat32_free) + " " + name;
      EXPECT_EQ(Run({name, "U", "1", "smith"}).status, c.status) << what;
      EXPECT_EQ(dos_.files[name], c.status == 0 ? "SMITH" + std::string(25, ' ') : "") << what;
      const Calls calls{dos_.calls};
      EXPECT_EQ(calls.First("7303") != calls.kNone, c.version == 0x0A07) << what;
    }
  }
}

// 0 free clusters refuses a file that must grow only where the count is the
// truth: a block device, whose sectors DOS's driver reads, or a DOS that
// has no such read. A network drive, and DOSBox's and DOSBox-X's host
// folders, whose counts are the emulator's guess (-freesize 4096 gives 0),
// take the record; the read-back tells whether they kept it.
TEST_F(DosLayer, NoFreeClusterRefusesOnlyOnABlockDevice) {
  const struct {
    const char* drive;
    bool remote;
    std::uint16_t cluster_sectors;
    std::uint16_t track_error;
    int status;
  } drives[] = {
      {"a disk whose sectors DOS reads", false, 4, 0, 5},
      {"a DOS with no read of a sector (DOSBox)", false, 4, 1, 5},
      {"a network drive", true, 4, 0, 0},
      {"DOSBox's host folder (127 sectors a cluster)", false, 127, 1, 0},
      {"DOSBox-X's host folder (its sectors refused)", false, 32, 5, 0},
  };
  for (const auto& d : drives) {
    for (const char* mode : {"C", "U"}) {
      dos_.files = {{"REC.DAT", ""}};
      dos_.free_clusters = 0;
      dos_.remote = d.remote;
      dos_.cluster_sectors = d.cluster_sectors;
      dos_.track_error = d.track_error;
      const Result run = Run({"REC.DAT", mode, "1", "smith"});
      const std::string what = std::string(d.drive) + ", " + mode;
      EXPECT_EQ(run.status, d.status) << what;
      EXPECT_EQ(dos_.files["REC.DAT"],
                d.status == 0
                    ? std::string(mode) == "C" ? "SMITH" + kBlank.substr(5) : "SMITH" + std::string(25, ' ')
                    : "")
          << what;
    }
  }
  // With a free cluster, nothing more is asked of the drive.
  dos_.files = {{"REC.DAT", ""}};
  dos_.free_clusters = 1;
  dos_.calls.clear();
  EXPECT_EQ(Run({"REC.DAT", "C"}).status, 0);
  const Calls calls{dos_.calls};
  EXPECT_EQ(calls.First("4409"), calls.kNone);
  EXPECT_EQ(calls.First("440D"), calls.kNone);
}

// The layer itself, past what one run asks of it: a seek that lands short of
// its offset (a write before it vanished on a full disk) fails the write.
TEST_F(DosLayer, ASeekCountsOnlyWhereItLands) {
  dos_.files["REC.DAT"] = "";
  dos_.free_bytes = 0;
  dos_.free_clusters = 1;  // and says it has room
  dos_.seek_stops_at_end = true;
  dos_.full_writes_vanish = true;
  OpenFailure failure = OpenFailure::kOther;
  const RecordFile file = OpenRecordFile("REC.DAT", OpenMode::kUpdate, &failure);
  ASSERT_GE(file.handle, 0);
  EXPECT_TRUE(WriteRecordBytes(file, 0, kBlank.data(), kBlank.size())) << "said to be written";
  EXPECT_FALSE(WriteRecordBytes(file, 100, "X", 1)) << "the seek to 100 landed at 0";
  EXPECT_FALSE(CloseRecordFile(file));
  EXPECT_EQ(dos_.files["REC.DAT"], "");
}

TEST(ClassifyDosOpenError, EveryCode) {
  const struct {
    int code;
    OpenFailure expected;
  } cases[] = {
      // clang-format off
      {2, OpenFailure::kNotFound},        // file not found
      {3, OpenFailure::kNotFound},        // path not found
      {15, OpenFailure::kNotFound},       // invalid drive
      {5, OpenFailure::kAccessDenied},    // access denied: read-only, a folder, a full root folder
      {19, OpenFailure::kAccessDenied},   // write-protected disk
      {21, OpenFailure::kAccessDenied},   // drive not ready
      {32, OpenFailure::kAccessDenied},   // sharing violation
      {33, OpenFailure::kAccessDenied},   // lock violation
      {36, OpenFailure::kAccessDenied},   // sharing buffer exceeded
      {65, OpenFailure::kAccessDenied},   // network access denied
      {1, OpenFailure::kOther},           // invalid function
      {4, OpenFailure::kOther},           // too many open files
      {12, OpenFailure::kOther},          // invalid access code
      {18, OpenFailure::kOther},
      {37, OpenFailure::kOther},
      {80, OpenFailure::kOther},          // file exists
      {83, OpenFailure::kOther},          // failed on the critical-error prompt
      {0, OpenFailure::kOther},
      // clang-format on
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyOpenError(c.code), c.expected) << c.code;
}

}  // namespace

void CallDos(DosRegisters& registers) {
  ASSERT_NE(dos, nullptr) << "INT 21h outside a test";
  dos->Call(registers);
}

std::uint16_t DataSegment() { return 0; }

}  // namespace kaldor
