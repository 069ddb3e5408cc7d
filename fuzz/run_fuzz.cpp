// Fuzzes a whole run in-process against a record file in a temporary folder.
// Input: one byte choosing what the folder holds (no file, a longer file, a
// shorter one), then the arguments after the file name, separated by zero
// bytes. Checks: the status is one of the six; a success prints nothing and
// a failure prints one message; a run that stops before the open leaves the
// file as it was; a created record is 312 bytes ending in F; an update
// changes no byte outside the fields it names; each named field holds what
// its last pair gave it.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "field_values.h"
#include "record_layout.h"
#include "records.h"
#include "run.h"

namespace {

namespace fs = std::filesystem;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "kaldor-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
    file = (path / "REC.DAT").string();
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
  std::string file;
};

bool ReadBytes(const std::string& name, std::string* bytes) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folder folder;
  if (size == 0) return 0;

  // What the file holds before the run.
  const int setup = data[0] % 3;
  std::string before;
  std::error_code ignored;
  fs::remove(folder.file, ignored);
  if (setup != 0) {
    before = setup == 1 ? std::string(400, '.') : std::string("0123456789");
    std::ofstream(folder.file, std::ios::binary) << before;
  }

  // The arguments: the program, the file, then what the input spells.
  std::vector<std::string> args{"kaldor", folder.file};
  const char* p = reinterpret_cast<const char*>(data + 1);
  const char* end = reinterpret_cast<const char*>(data + size);
  while (p <= end && args.size() < 64) {
    const char* zero = static_cast<const char*>(std::memchr(p, '\0', static_cast<std::size_t>(end - p)));
    const char* stop = zero != nullptr ? zero : end;
    args.emplace_back(p, stop);
    p = stop + 1;
  }
  std::vector<std::string> copies(args);
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  char* printed = nullptr;
  std::size_t printed_size = 0;
  std::FILE* out = open_memstream(&printed, &printed_size);
  Check(out != nullptr, "an output stream");
  const int status = kaldor::Run(static_cast<int>(args.size()), argv.data(), out);
  std::fclose(out);
  const std::string message(printed, printed_size);
  std::free(printed);

  std::string after;
  const bool exists = ReadBytes(folder.file, &after);
  Check(status >= 0 && status <= 5, "a status of 0 to 5");
  Check(status == 0 ? message.empty() : !message.empty() && message[0] == '\n',
        "nothing on success, one message starting with a line feed otherwise");
  Check(status != 5, "no write fails in a temporary folder");
  if (status == 1 || status == 2 || status == 4 || status == 3) {
    Check(exists == (setup != 0) && (!exists || after == before), "a stopped run leaves the file as it was");
  }
  if (status == 3) Check(setup == 0, "only a missing file fails to open");
  if (status != 0) return 0;

  // The fields named, and the last value each was given.
  const bool create = (args[2][0] | 0x20) == 'c';
  std::array<const std::string*, kaldor::kFieldCount + 1> last{};
  for (std::size_t i = 3; i + 1 < args.size(); i += 2)
    last.at(kaldor::ReadInteger16(args[i].c_str())) = &args[i + 1];
  std::string expected = create ? kaldor::kBlank : before;
  for (int number = 1; number <= kaldor::kFieldCount; ++number) {
    if (last.at(number) == nullptr) continue;
    const kaldor::FieldRow& row = *kaldor::FindField(number);
    const auto offset = static_cast<std::size_t>(row.offset);
    const auto width = static_cast<std::size_t>(row.width);
    if (expected.size() < offset + width) expected.resize(offset + width, '\0');
    std::string value = last.at(number)->c_str();  // up to its first zero byte
    for (char& c : value) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (number == kaldor::kDateField) {
      kaldor::ConvertDate(value.c_str(), &expected[offset]);
    } else if (row.constant != '\0') {
      expected.replace(offset, width, 1, row.constant);
    } else {
      value.resize(width, ' ');
      expected.replace(offset, width, value.substr(0, width));
    }
  }
  Check(exists && after == expected, "the record holds the named fields and nothing else changed");
  if (create)
    Check(after.size() == kaldor::kRecordLength && after.back() == 'F', "a created record ends in F");
  return 0;
}
