// End-to-end: the built kaldor run in a temporary folder, with its exact
// output, exit status and record bytes checked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kBlank = std::string(311, ' ') + "F";

const std::string kUsage =
    "\n"
    "Incorrect syntax on call.  The correct syntax is:               \n"
    "   KALDOR filename mode field# data1 field# data2 ...             \n"
    "\n"
    "     filename - the name of the file to write the data to.        \n"
    "     mode     - C = Create a new file, U = Update existing file.  \n"
    "     field#   - number of the field being written.                \n"
    "     data1    - the user supplied data to be written in the field.\n"
    " KALDOR - writes values into the fields of a 312-byte record      \n"
    "\n"
    "Program name = KALDOR\n";

struct Outcome {
  int status = -1;
  std::string out;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// `record` with `text` laid over it at `offset`.
std::string Put(std::string record, std::size_t offset, const std::string& text) {
  return record.replace(offset, text.size(), text);
}

class Kaldor : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kaldor-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  // Runs kaldor in the temporary folder, optionally as another user. Checks
  // that nothing went to the error stream.
  Outcome Run(const std::vector<std::string>& args, uid_t as_user = 0) {
    const fs::path out_path = dir_ / ".stdout";
    const fs::path err_path = dir_ / ".stderr";
    std::vector<char*> argv{program_.data()};
    std::vector<std::string> copies(args);
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(dir_.c_str()) != 0) _exit(126);
      if (as_user != 0 && (setgid(as_user) != 0 || setuid(as_user) != 0)) _exit(126);
      execv(argv[0], argv.data());
      _exit(127);
    }
    Outcome outcome;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
      outcome.status = WEXITSTATUS(status);
    outcome.out = ReadFile(out_path);
    EXPECT_EQ(ReadFile(err_path), "") << "the error stream is never used";
    fs::remove(out_path);
    fs::remove(err_path);
    return outcome;
  }

  fs::path dir_;
  std::string program_ = KALDOR_EXE;
};

TEST_F(Kaldor, CreateWithoutPairsWritesTheBlankRecord) {
  WriteFile(Path("OLD.DAT"), std::string(1000, 'x'));
  for (const char* name : {"REC.DAT", "OLD.DAT"}) {
    const Outcome run = Run({name, "C"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile(Path(name)), kBlank) << name;
  }
  struct stat info {};
  ASSERT_EQ(stat(Path("REC.DAT").c_str(), &info), 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << "a new file gets ordinary attributes";
}

TEST_F(Kaldor, CreateFillsEachFieldAtItsOffset) {
  const Outcome run =
      Run({"REC.DAT", "create", "1", "smith", "2",  "jones", "3",  "4/7/91", "4",  "main street", "5", "abcd",
           "6",       "50%",    "7", "%s%n",  "11", "x",     "15", "a\nb",   "16", "zzz"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  std::string expected = kBlank;
  expected = Put(expected, 0, "SMITH");
  expected = Put(expected, 30, "JONES");
  expected = Put(expected, 50, "04-07-91");
  expected = Put(expected, 58, "MAIN STREET");
  expected = Put(expected, 98, "ABC");
  expected = Put(expected, 101, "50%");
  expected = Put(expected, 105, "%S%N");
  expected = Put(expected, 235, "X");
  expected = Put(expected, 307, "A\nB");  // the line feed stays one byte
  EXPECT_EQ(ReadFile(Path("REC.DAT")), expected);
}

TEST_F(Kaldor, UpdateChangesOnlyTheNamedFields) {
  const std::string before(400, '.');  // longer than a record: the tail stays too
  WriteFile(Path("REC.DAT"), before);
  const Outcome run = Run({"REC.DAT", "u", "1", "smith", "3", "4/7/91", "15", "long value", "16", "x"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  std::string expected = Put(before, 0, "SMITH" + std::string(25, ' '));
  expected = Put(expected, 50, "04-07-91");
  expected = Put(expected, 307, "LONGF");
  EXPECT_EQ(ReadFile(Path("REC.DAT")), expected);
}

TEST_F(Kaldor, UpdateWithoutPairsLeavesTheFileAsItWas) {
  WriteFile(Path("REC.DAT"), "short");
  EXPECT_EQ(Run({"REC.DAT", "Update"}).status, 0);
  EXPECT_EQ(ReadFile(Path("REC.DAT")), "short");
}

TEST_F(Kaldor, UpdateBeyondTheEndOfAShortFileExtendsIt) {
  WriteFile(Path("REC.DAT"), "0123456789");
  EXPECT_EQ(Run({"REC.DAT", "U", "2", "jones"}).status, 0);
  EXPECT_EQ(ReadFile(Path("REC.DAT")), "0123456789" + std::string(20, '\0') + "JONES" + std::string(15, ' '));
}

TEST_F(Kaldor, LaterPairWinsAndFieldNumbersWrapAt16Bits) {
  EXPECT_EQ(Run({"REC.DAT", "C", "1", "smith", "1", "jones", "65539", "12/25/03", " +2", "x"}).status, 0);
  std::string expected = Put(kBlank, 0, "JONES");
  expected = Put(expected, 30, "X");
  expected = Put(expected, 50, "12-25-03");
  EXPECT_EQ(ReadFile(Path("REC.DAT")), expected);
  EXPECT_EQ(Run({"REC.DAT", "U", "65537", "last"}).status, 0);
  EXPECT_EQ(ReadFile(Path("REC.DAT")), Put(expected, 0, "LAST "));
}

TEST_F(Kaldor, WrongArgumentCountPrintsUsageAndEchoesArguments) {
  WriteFile(Path("REC.DAT"), "kept");
  const struct {
    std::vector<std::string> args;
    std::string echo;
  } cases[] = {
      {{}, ""},
      {{"REC.DAT"}, "Argument 1 = REC.DAT\n"},
      {{"REC.DAT", "C", "1"}, "Argument 1 = REC.DAT\nArgument 2 = C\nArgument 3 = 1\n"},
      {{"REC.DAT", "Q", "1"}, "Argument 1 = REC.DAT\nArgument 2 = Q\nArgument 3 = 1\n"},  // count before mode
      {{"REC.DAT", "u", "1", "smith", "2"},
       "Argument 1 = REC.DAT\nArgument 2 = u\nArgument 3 = 1\nArgument 4 = smith\nArgument 5 = 2\n"},
      {{"", "c", "%s%d", "two words", "\xe9"},
       "Argument 1 = \nArgument 2 = c\nArgument 3 = %s%d\nArgument 4 = two words\nArgument 5 = \xe9\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = Run(c.args);
    EXPECT_EQ(run.status, 1) << c.echo;
    EXPECT_EQ(run.out, kUsage + c.echo);
  }
  EXPECT_EQ(ReadFile(Path("REC.DAT")), "kept");
}

TEST_F(Kaldor, BadModeIsReportedBeforeTheFileIsTouched) {
  WriteFile(Path("REC.DAT"), "kept");
  const struct {
    std::string mode;
    std::string shown;
  } cases[] = {{"x", "X"},      {"Q", "Q"}, {"delete", "D"}, {"1", "1"}, {"", std::string(1, '\0')},
               {"\xe9", "\xe9"}};
  for (const auto& c : cases) {
    for (const char* name : {"REC.DAT", "NOFILE.DAT"}) {
      const Outcome run = Run({name, c.mode, "1", "smith"});
      EXPECT_EQ(run.status, 2) << c.mode;
      EXPECT_EQ(run.out, "\nIncorrect mode value.  Mode must be C or U, not " + c.shown + ".");
    }
  }
  EXPECT_EQ(ReadFile(Path("REC.DAT")), "kept");
  EXPECT_FALSE(fs::exists(Path("NOFILE.DAT")));
}

TEST_F(Kaldor, FieldNumberWithoutAFieldStopsTheRunBeforeTheFileIsTouched) {
  WriteFile(Path("REC.DAT"), "kept");
  for (const char* number : {"0", "17", "abc", "-1", "65536", " 99x", ""}) {
    for (const char* mode : {"C", "U"}) {
      const Outcome run = Run({"REC.DAT", mode, "1", "smith", number, "value", "2", "jones"});
      EXPECT_EQ(run.status, 4) << number;
      EXPECT_EQ(run.out,
                std::string("\nIncorrect field number.  Field must be 1 to 16, not ") + number + ".");
    }
  }
  EXPECT_EQ(ReadFile(Path("REC.DAT")), "kept");
  EXPECT_EQ(Run({"NEW.DAT", "C", "99", "x"}).status, 4);
  EXPECT_FALSE(fs::exists(Path("NEW.DAT")));
}

TEST_F(Kaldor, FailedOpenIsReportedByItsCause) {
  WriteFile(Path("PLAIN"), "kept");
  fs::create_directory(Path("FOLDER"));
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"REC.DAT", "U"}, "\nFile REC.DAT does not exist."},
      {{"REC.DAT", "u", "1", "smith"}, "\nFile REC.DAT does not exist."},
      {{"NODIR/REC.DAT", "C"}, "\nFile NODIR/REC.DAT does not exist."},
      {{"PLAIN/REC.DAT", "C"}, "\nProblem opening file.  Terminating."},
      {{"FOLDER", "U", "1", "x"}, "\nProblem opening file.  Terminating."},
      {{"FOLDER", "C"}, "\nProblem opening file.  Terminating."},
      {{std::string(300, 'N'), "C"}, "\nProblem opening file.  Terminating."},
  };
  for (const auto& c : cases) {
    const Outcome run = Run(c.args);
    EXPECT_EQ(run.status, 3) << c.args[0];
    EXPECT_EQ(run.out, c.message);
  }
  EXPECT_FALSE(fs::exists(Path("REC.DAT")));
  EXPECT_EQ(ReadFile(Path("PLAIN")), "kept");
}

TEST_F(Kaldor, RefusedAccessIsReported) {
  const uid_t nobody = 65534;
  const uid_t as_user = geteuid() == 0 ? nobody : 0;  // root is never refused
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  // The build tree may lie where that user cannot reach; a copy here it can.
  fs::copy_file(program_, Path("kaldor"));
  program_ = Path("kaldor").string();
  WriteFile(Path("RO.DAT"), "kept");
  fs::permissions(Path("RO.DAT"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  for (const char* mode : {"C", "U"}) {
    const Outcome run = Run({"RO.DAT", mode, "1", "smith"}, as_user);
    EXPECT_EQ(run.status, 3) << mode;
    EXPECT_EQ(run.out, "\nAccess has been denied to file RO.DAT.");
  }
  EXPECT_EQ(ReadFile(Path("RO.DAT")), "kept");
}

TEST_F(Kaldor, FailedWriteIsReportedNotHiddenAsSuccess) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"/dev/full", "C"}, {"/dev/full", "U", "1", "smith"}, {"/dev/full", "c", "16", "F"}}) {
    const Outcome run = Run(args);
    EXPECT_EQ(run.status, 5) << args.size();
    EXPECT_EQ(run.out, "\nProblem writing file /dev/full.  Terminating.");
  }
  EXPECT_EQ(Run({"/dev/full", "U"}).status, 0) << "nothing to write, nothing failed";
}

}  // namespace
