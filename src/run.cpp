#include "run.h"

#include <array>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

#include "field_values.h"
#include "record_file.h"
#include "record_layout.h"

#if defined(__GNUC__)
#define KALDOR_PRINTF_FORMAT(format_index, first_argument) \
  __attribute__((format(printf, format_index, first_argument)))
#else
#define KALDOR_PRINTF_FORMAT(format_index, first_argument)
#endif

namespace kaldor {
namespace {

// Every line is filled with blanks to the length the batch jobs that read this
// text have always seen.
constexpr std::string_view kUsageLines[] = {
    "",
    "Incorrect syntax on call.  The correct syntax is:               ",
    "   KALDOR filename mode field# data1 field# data2 ...             ",
    "",
    "     filename - the name of the file to write the data to.        ",
    "     mode     - C = Create a new file, U = Update existing file.  ",
    "     field#   - number of the field being written.                ",
    "     data1    - the user supplied data to be written in the field.",
    " KALDOR - writes values into the fields of a 312-byte record      ",
    "",
    "Program name = KALDOR",
};
static_assert(kUsageLines[1].size() == 64);
static_assert(kUsageLines[2].size() == 66 && kUsageLines[4].size() == 66 && kUsageLines[5].size() == 66 &&
              kUsageLines[6].size() == 66 && kUsageLines[7].size() == 66 && kUsageLines[8].size() == 66);

// Appends printf-style text of any length to `text`.
KALDOR_PRINTF_FORMAT(2, 3) void AppendFormat(std::string& text, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list copy;
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length > 0) {
    const std::size_t start = text.size();
    text.resize(start + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(&text[start], static_cast<std::size_t>(length) + 1, format, arguments);
    text.pop_back();  // the terminating zero byte
  }
  va_end(arguments);
}

// Prints `text` in one write and ends the run with `status`.
int Stop(std::FILE* out, const std::string& text, int status) {
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
  return status;
}

int StopWithUsage(int argc, char** argv, std::FILE* out) {
  std::string text;
  for (std::string_view line : kUsageLines) {
    text.append(line);
    text.push_back('\n');
  }
  for (int i = 1; i < argc; ++i) AppendFormat(text, "Argument %d = %s\n", i, argv[i]);
  return Stop(out, text, kUsage);
}

// Writes each run of contiguous written fields with one positioned write.
bool WriteFields(int handle, const std::array<char, kRecordLength>& record, std::uint32_t written) {
  for (int first = 0; first < kFieldCount;) {
    if ((written >> first & 1U) == 0) {
      ++first;
      continue;
    }
    int last = first;
    while (last + 1 < kFieldCount && (written >> (last + 1) & 1U) != 0) ++last;
    const FieldRow& start = kFieldTable[first];
    const FieldRow& end = kFieldTable[last];
    const auto count = static_cast<std::size_t>(end.offset + end.width - start.offset);
    if (!WriteRecordBytes(handle, start.offset, &record[start.offset], count)) return false;
    first = last + 1;
  }
  return true;
}

}  // namespace

int Run(int argc, char** argv, std::FILE* out) {
  if (argc < 3 || (argc - 3) % 2 != 0) return StopWithUsage(argc, argv, out);

  char mode[] = {argv[2][0], '\0'};
  UpperCaseInPlace(mode);
  if (mode[0] != 'C' && mode[0] != 'U') {
    std::string text;
    AppendFormat(text, "\nIncorrect mode value.  Mode must be C or U, not %c.", mode[0]);
    return Stop(out, text, kBadMode);
  }
  const bool create = mode[0] == 'C';

  // The pairs are applied in order to an image of the record, so a later pair
  // wins, a bad field number stops the run before the file is touched, and
  // only the bytes of the named fields are ever written back.
  std::array<char, kRecordLength> record = kBlankRecord;
  std::uint32_t written = create ? (1U << kFieldCount) - 1 : 0;
  for (int i = 3; i < argc; i += 2) {
    const int number = ReadInteger16(argv[i]);
    const FieldRow* row = FindField(number);
    if (row == nullptr) {
      std::string text;
      AppendFormat(text, "\nIncorrect field number.  Field must be 1 to 16, not %s.", argv[i]);
      return Stop(out, text, kBadField);
    }
    const char* value = UpperCaseInPlace(argv[i + 1]);
    if (number == kDateField) {
      ConvertDate(value, &record[row->offset]);
    } else {
      ConvertText(*row, value, &record[row->offset]);
    }
    written |= 1U << (number - 1);
  }

  const char* filename = argv[1];
  OpenFailure failure = OpenFailure::kOther;
  const int handle = OpenRecordFile(filename, create ? OpenMode::kCreate : OpenMode::kUpdate, &failure);
  if (handle < 0) {
    std::string text;
    switch (failure) {
      case OpenFailure::kNotFound:
        AppendFormat(text, "\nFile %s does not exist.", filename);
        break;
      case OpenFailure::kAccessDenied:
        AppendFormat(text, "\nAccess has been denied to file %s.", filename);
        break;
      case OpenFailure::kOther:
        AppendFormat(text, "\nProblem opening file.  Terminating.");
        break;
    }
    return Stop(out, text, kOpenFailed);
  }
  const bool wrote = WriteFields(handle, record, written);
  const bool closed = CloseRecordFile(handle);
  if (!wrote || !closed) {
    std::string text;
    AppendFormat(text, "\nProblem writing file %s.  Terminating.", filename);
    return Stop(out, text, kWriteFailed);
  }
  return kDone;
}

}  // namespace kaldor
