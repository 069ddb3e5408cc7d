// The DOS build's record file and its run, on this machine: a stand-in for
// INT 21h keeps the files and plays what DOSBox cannot, SHARE's refusals and
// a full disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "dos_services.h"
#include "record_file.h"
#include "run.h"

namespace kaldor {
namespace {

// A DOS with one disk and the NUL device; one file open at a time, as the
// run keeps it.
struct FakeDos {
  std::map<std::string, std::string> files;
  std::size_t free_bytes = 1 << 20;  ///< what the disk can still take
  int lock_error = 0;                ///< when not 0, every region lock fails with it
  std::vector<std::string> calls;    ///< each call by its AX (and a region's bytes)
  std::string device_bytes;          ///< what was written to NUL

  std::string name;
  std::uint32_t position = 0;
  bool device = false;
  bool open = false;

  static constexpr std::uint16_t kHandle = 5;

  void Fail(DosRegisters& r, std::uint16_t error) {
    r.ax = error;
    r.carry = true;
  }

  void Call(DosRegisters& r) {
    char call[32];
    std::snprintf(call, sizeof call, "%04X", r.ax);
    calls.emplace_back(call);
    r.carry = false;
    const std::uint16_t function = r.ax >> 8;
    const std::uint8_t al = r.ax & 0xFF;
    if (function == 0x3D || function == 0x5B) {
      const std::string wanted = static_cast<const char*>(r.ds_dx);
      device = wanted == "NUL";
      const bool exists = device || files.count(wanted) != 0;
      if (function == 0x3D && !exists) return Fail(r, 2);
      if (function == 0x5B && exists) return Fail(r, 80);
      if (function == 0x5B) files[wanted] = "";
      name = wanted;
      position = 0;
      open = true;
      r.ax = kHandle;
      return;
    }
    EXPECT_TRUE(open && r.bx == kHandle) << "a call on a handle not open: " << call;
    std::string& bytes = files[name];
    switch (function) {
      case 0x3E:
        open = false;
        return;
      case 0x40: {
        if (device) {
          device_bytes.append(static_cast<const char*>(r.ds_dx), r.cx);
          r.ax = r.cx;
          return;
        }
        if (r.cx == 0) {  // cuts or extends the file at its position
          bytes.resize(position);
          return;
        }
        // A full disk takes what fits in the room left, and says how much.
        const std::size_t room =
            bytes.size() + free_bytes > position ? bytes.size() + free_bytes - position : 0;
        const std::size_t count = r.cx < room ? r.cx : room;
        if (position + count > bytes.size()) {
          free_bytes -= position + count - bytes.size();
          bytes.resize(position + count, '\0');
        }
        bytes.replace(position, count, static_cast<const char*>(r.ds_dx), count);
        position += static_cast<std::uint32_t>(count);
        r.ax = static_cast<std::uint16_t>(count);
        return;
      }
      case 0x42: {
        const std::uint32_t offset = static_cast<std::uint32_t>(r.cx) << 16 | r.dx;
        position = device ? 0 : al == 2 ? static_cast<std::uint32_t>(bytes.size()) + offset : offset;
        r.dx = static_cast<std::uint16_t>(position >> 16);
        r.ax = static_cast<std::uint16_t>(position);
        return;
      }
      case 0x44:
        if (al == 0) r.dx = device ? 0x80 : 0x02;  // a device, or a file on drive C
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

const std::string kBlank = std::string(311, ' ') + "F";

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
  // Open for writing, denying nobody; the device word; the whole file locked;
  // the record written at 0; the size read and the tail cut; the unlock; the close.
  const std::vector<std::string> expected = {"3D41", "4400", "5C00 0 4294967295", "4200", "4000", "4202",
                                             "4200", "4000", "5C01 0 4294967295", "3E00"};
  EXPECT_EQ(dos_.calls, expected);
}

TEST_F(DosLayer, CreateMakesAMissingFileWithTheCallThatNeverCuts) {
  EXPECT_EQ(Run({"NEW.DAT", "C"}).status, 0);
  EXPECT_EQ(dos_.files["NEW.DAT"], kBlank);
  ASSERT_GE(dos_.calls.size(), 2U);
  EXPECT_EQ(dos_.calls[0], "3D41");
  EXPECT_EQ(dos_.calls[1], "5B00");
}

TEST_F(DosLayer, UpdateOpensForReadingAndWritingAndLocksEachRunOfFields) {
  dos_.files["REC.DAT"] = std::string(312, '.');
  EXPECT_EQ(Run({"REC.DAT", "U", "2", "jones", "1", "smith", "16", "x"}).status, 0);
  EXPECT_EQ(dos_.files["REC.DAT"],
            "SMITH" + std::string(25, ' ') + "JONES" + std::string(15, ' ') + std::string(261, '.') + "F");
  const std::vector<std::string> expected = {"3D42", "4400", "5C00 0 50", "5C00 311 1", "4200", "4000",
                                             "4200", "4000", "5C01 0 50", "5C01 311 1", "3E00"};
  EXPECT_EQ(dos_.calls, expected);
  dos_.calls.clear();
  EXPECT_EQ(Run({"GONE.DAT", "U", "1", "x"}).out, "\nFile GONE.DAT does not exist.");
  EXPECT_EQ(dos_.files.count("GONE.DAT"), 0U) << "an update never creates";
}

TEST_F(DosLayer, AnotherProgramsLockRefusesTheRunAndNoShareWritesAsEver) {
  const std::string old = std::string(311, '.') + "F";
  const std::string updated = "SMITH" + std::string(25, ' ') + old.substr(30);
  const struct {
    int lock_error;
    int status;
    std::string out;
    std::string left;
  } cases[] = {
      {33, 3, "\nAccess has been denied to file REC.DAT.", old},  // lock violation
      {32, 3, "\nAccess has been denied to file REC.DAT.", old},  // sharing violation
      {1, 0, "", updated},                                        // invalid function: no SHARE
      {6, 0, "", updated},                                        // any other failure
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
  const std::string old = std::string(311, '.') + "F";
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
      {{"NEW.DAT", "C"}, "", 0, ""},
      {{"NEW.DAT", "C", "1", "smith"}, "", 100, ("SMITH" + kBlank.substr(5)).substr(0, 100)},
      {{"NEW.DAT", "U", "2", "jones"}, "short", 0, "short"},
  };
  for (const auto& c : cases) {
    dos_.files.erase("NEW.DAT");
    if (c.args[1] == "U") dos_.files["NEW.DAT"] = c.before;
    dos_.free_bytes = c.free;
    const Result run = Run(c.args);
    EXPECT_EQ(run.status, 5) << c.args[1] << c.free;
    EXPECT_EQ(run.out, "\nProblem writing file NEW.DAT.  Terminating.");
    EXPECT_EQ(dos_.files["NEW.DAT"].substr(0, c.left.size()), c.left);
  }
}

TEST_F(DosLayer, DeviceTakesANewRecordWithoutACutAndNoUpdate) {
  const Result run = Run({"NUL", "C", "1", "smith"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dos_.device_bytes, "SMITH" + kBlank.substr(5));
  // Raw mode set; no seek, no size read and nothing cut.
  const std::vector<std::string> expected = {
      "3D41", "4400", "4401", "5C00 0 4294967295", "4000", "5C01 0 4294967295", "3E00"};
  EXPECT_EQ(dos_.calls, expected);
  dos_.device_bytes.clear();
  const Result update = Run({"NUL", "U", "1", "smith"});
  EXPECT_EQ(update.status, 5);
  EXPECT_EQ(update.out, "\nProblem writing file NUL.  Terminating.");
  EXPECT_EQ(dos_.device_bytes, "");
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

}  // namespace kaldor
