// Runs another program for a test and catches what it prints.
#ifndef KALDOR_TESTS_CHILD_PROCESS_H
#define KALDOR_TESTS_CHILD_PROCESS_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kaldor::testing {

struct ChildRun {
  int status = -1;  ///< the exit status; -1 when the program did not start or end normally
  std::string out;  ///< the bytes of its standard output, untranslated
  std::string err;  ///< the bytes of its error stream
};

/// The bytes of a file; empty when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// Runs `argv` (argv[0] is the program, looked up on the search path when it
/// has no folder) in folder `dir`, with its standard output and error stream
/// caught in files there, and waits for it to end.
ChildRun RunChild(const std::vector<std::string>& argv, const std::filesystem::path& dir);

/// The full name of the kaldor program built beside the tests.
std::string KaldorProgram();

}  // namespace kaldor::testing

#endif  // KALDOR_TESTS_CHILD_PROCESS_H
