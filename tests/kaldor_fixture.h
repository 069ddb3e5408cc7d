// What the end-to-end tests share: the built kaldor run in a temporary folder
// of its own, and the texts it prints.
#ifndef KALDOR_TESTS_KALDOR_FIXTURE_H
#define KALDOR_TESTS_KALDOR_FIXTURE_H

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "records.h"
#include "said.h"

namespace kaldor::testing {

namespace fs = std::filesystem;

/// `text` as it reaches a file from standard output: on Windows each line
/// feed goes out as carriage return and line feed.
inline std::string Console(const std::string& text) {
#ifdef _WIN32
  std::string lines;
  for (const char c : text) {
    if (c == '\n') lines.push_back('\r');
    lines.push_back(c);
  }
  return lines;
#else
  return text;
#endif
}

/// `record` with `text` laid over it at `offset`.
inline std::string Overlaid(std::string record, std::size_t offset, const std::string& text) {
  return record.replace(offset, text.size(), text);
}

class Kaldor : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    const fs::path temp = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
      const fs::path candidate = temp / ("kaldor-test-" + std::to_string(random()));
      std::error_code error;
      if (fs::create_directory(candidate, error)) dir_ = candidate;
    }
    ASSERT_FALSE(dir_.empty()) << "no temporary folder in " << temp;
  }
  void TearDown() override {
    std::error_code ignored;
    if (!unprivileged_.empty()) fs::remove_all(unprivileged_, ignored);
    if (dir_.empty()) return;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  /// The command that starts kaldor with `args`: `program_`, under the
  /// command that KALDOR_TEST_WRAPPER names (such as valgrind), if any.
  std::vector<std::string> Command(const std::vector<std::string>& args) const {
    std::vector<std::string> argv;
    if (const char* wrapper = std::getenv("KALDOR_TEST_WRAPPER")) {
      std::istringstream words(wrapper);
      for (std::string word; words >> word;) argv.push_back(word);
    }
    argv.push_back(program_);
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }

  /// Runs kaldor with `args` in the temporary folder; checks that nothing
  /// went to the error stream.
  ChildRun Run(const std::vector<std::string>& args) { return RunCommand(Command(args)); }

  /// Runs kaldor with `args` under the command `prefix` (such as timeout or
  /// prlimit), which ends by starting it.
  ChildRun RunUnder(std::vector<std::string> prefix, const std::vector<std::string>& args) {
    const std::vector<std::string> kaldor = Command(args);
    prefix.insert(prefix.end(), kaldor.begin(), kaldor.end());
    return RunCommand(prefix);
  }

  /// Runs the command `argv` in the temporary folder: a command that starts
  /// `program_` under other conditions, such as another user.
  ChildRun RunCommand(const std::vector<std::string>& argv) {
    ChildRun run = RunChild(argv, dir_);
    EXPECT_EQ(run.err, "") << "the error stream is never used";
    return run;
  }

#ifndef _WIN32
  /// For root, whom nothing is refused: a folder under /tmp that the
  /// unprivileged user 65534 can reach whatever TMPDIR is, with a TMPDIR of
  /// its own for what a wrapper (valgrind) keeps, a copy of kaldor as
  /// `program_` (the build tree may lie out of its reach), and in `*prefix`
  /// the command that runs what follows as that user. For anyone else, the
  /// test's own folder and no prefix.
  fs::path AsUnprivileged(std::vector<std::string>* prefix) {
    prefix->clear();
    if (geteuid() != 0) return dir_;
    char folder[] = "/tmp/kaldor-unprivileged-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
      ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
      return dir_;
    }
    unprivileged_ = folder;
    fs::permissions(unprivileged_, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory(unprivileged_ / "tmp");
    EXPECT_EQ(chown((unprivileged_ / "tmp").c_str(), 65534, 65534), 0);
    *prefix = {"setpriv",        "--reuid=65534", "--regid=65534",
               "--clear-groups", "env",           "TMPDIR=" + (unprivileged_ / "tmp").string()};
    fs::copy_file(program_, unprivileged_ / "kaldor");
    program_ = (unprivileged_ / "kaldor").string();
    return unprivileged_;
  }
#endif

  fs::path dir_;
  fs::path unprivileged_;  ///< AsUnprivileged's folder, removed afterwards
  std::string program_ = KaldorProgram();
};

}  // namespace kaldor::testing

#endif  // KALDOR_TESTS_KALDOR_FIXTURE_H
