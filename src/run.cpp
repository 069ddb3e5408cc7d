#include "run.h"

#include <array>
#include <csignal>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "field_values.h"
#include "record_file.h"
#include "record_layout.h"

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

// `kaldor --help`: enough to work from without the manual, in 24 lines of
// at most 79 columns, a DOS screen, with the program named as the system
// spells it. A test holds its field table to the record layout.
#if defined(KALDOR_DOS)
#define KALDOR_NAME "KALDOR"
#else
#define KALDOR_NAME "kaldor"
#endif
constexpr std::string_view kHelp =
    "   " KALDOR_NAME
    " filename mode field# data1 field# data2 ...\n"
    "   " KALDOR_NAME
    " --help | --version\n"
    "Writes each value into its field of the one 312-byte record in filename.\n"
    "  mode    C  a new record, blank but for the named fields (created if missing)\n"
    "          U  changes the named fields of the existing record in place\n"
    "  field#  1 to 16, as in the table below; field 16 always stores F\n"
    "  data1   upper-cased, placed at the left, blank-filled and cut to the width;\n"
    "          field 3 takes month/day/year and stores MM-DD-YY (4/7/91: 04-07-91),\n"
    "          and a four-digit year keeps its century (12/24/2026: 12-24-20)\n"
    "\n"
    "field offset width  field offset width  field offset width  field offset width\n"
    "    1      0    30      5     98     3      9    185    20     13    247    40\n"
    "    2     30    20      6    101     4     10    205    30     14    287    20\n"
    "    3     50     8      7    105    40     11    235     2     15    307     4\n"
    "    4     58    40      8    145    40     12    237    10     16    311     1\n"
    "Exit status:\n"
    "  0  done: the record was written, or --help or --version answered\n"
#if defined(KALDOR_DOS)
    "  1  wrong arguments, shown with the usage text; or a line DOS may have cut\n"
#else
    "  1  wrong arguments: the usage text and the arguments are shown\n"
#endif
    "  2  the mode is neither C nor U\n"
    "  3  the file is missing, refused, held by another program, or not opened\n"
    "  4  a field number is not 1 to 16; nothing was written\n"
    "  5  a write failed (a full disk), or this help could not be shown\n"
#if defined(KALDOR_DOS)
    "  6  the PC is older than a 386, or DOS older than 3.0\n"
    "The manual, KALDOR.TXT, is beside KALDOR.EXE.\n";
#elif defined(_WIN32)
    "The manual, kaldor.txt, is beside kaldor.exe.\n";
#else
    "The manual: man kaldor\n";
#endif
#undef KALDOR_NAME

void Print(std::FILE* out, std::string_view text) { (void)std::fwrite(text.data(), 1, text.size(), out); }

// Ignores a signal that would end the run before its status reaches the
// caller; the write that would raise it fails instead, and the run reports
// the failure or, for a message, still ends with its status.
// Windows has neither signal and DOS has no signals at all: there such a
// write only fails. The DOS build sees the C library's Linux headers, which
// name them, so it is told apart by the build's own KALDOR_DOS.
#if defined(KALDOR_DOS)
#undef SIGPIPE
#undef SIGXFSZ
#endif
#if defined(SIGPIPE) || defined(SIGXFSZ)
void Ignore(int signal_number) { (void)std::signal(signal_number, SIG_IGN); }
#endif

// A caller that stops reading (`kaldor ... | head -c1`) still gets the
// status. Only the runs that print pay for it.
void KeepRunningIfTheReaderLeaves() {
#ifdef SIGPIPE
  Ignore(SIGPIPE);
#endif
}

// The record file as the run saw it: at the look before an update's open,
// and at the open. Either may be another file than the name is now (a name
// swapped in between), and either may be the file that standard output is.
struct Seen {
  FileIdentity looked;
  FileIdentity opened;
};

// Whether `out` writes into the record file: a file the run saw (`seen`),
// or the file that `filename` names now (a run that failed before its open,
// or whose open was refused). A terminal is read by a person, never taken for
// a record. Where the system refuses to look at the name (a folder on its
// path that this user cannot search), a regular file or a disk on standard
// output may be the record, opened by a parent that could: no message goes
// there. Asked only before a failure's message, so a run that succeeds pays
// nothing for it.
bool WritesIntoTheRecord(std::FILE* out, const char* filename, const Seen* seen) {
  const FileIdentity output = IdentityOfOutput(out);
  if (!output.known || output.terminal) return false;
  if (seen != nullptr && (SameFile(output, seen->looked) || SameFile(output, seen->opened))) return true;
  if (filename == nullptr) return false;
  const FileIdentity named = IdentityOfName(filename);
  return SameFile(output, named) || (named.unseen && output.positioned);
}

// Writes the pieces of a message into `out` and ends the run with `status`,
// but with no message where `out` writes into the record file itself
// (kaldor REC.DAT U 99 x >> REC.DAT, kaldor /dev/stdout ... > REC.DAT):
// there the message would land in the record, or in the stream of records a
// pipe's reader takes. The status tells all the same. The pieces gather in
// the output's buffer, so a message shorter than it leaves in one write. The
// status already tells of the failure when the text itself cannot go out.
int Report(std::FILE* out, const char* filename, std::initializer_list<std::string_view> pieces, int status,
           const Seen* seen = nullptr) {
  if (WritesIntoTheRecord(out, filename, seen)) return status;
  KeepRunningIfTheReaderLeaves();
  for (std::string_view piece : pieces) Print(out, piece);
  (void)std::fflush(out);
  return status;
}

// `kaldor --version` and `kaldor --help`, each only as the one argument: a
// file name is a file name, so `kaldor --help C` creates a file of that name.
// Asked for, the answer is the run's whole work: one that cannot be shown
// is a failed write.
int Answer(std::string_view option, std::FILE* out) {
  KeepRunningIfTheReaderLeaves();
  Print(out, option == "--version" ? "kaldor " KALDOR_VERSION "\n" : kHelp);
  const bool shown = std::fflush(out) == 0 && std::ferror(out) == 0;
  return shown ? kDone : kWriteFailed;
}

// The failure of an update of a file that keeps no position (a pipe, a
// FIFO, a device): it has no place to write a field at. An update with no
// field has nothing to write there, and nothing failed.
int ReportNoPosition(std::FILE* out, const char* filename, bool anything_to_write, const Seen* seen) {
  if (!anything_to_write) return kDone;
  return Report(out, filename, {"\nProblem writing file ", filename, ".  Terminating."}, kWriteFailed, seen);
}

// Ends a run whose open failed with the message and status of `failure`.
int ReportTheFailedOpen(std::FILE* out, OpenFailure failure, const char* filename, bool anything_to_write,
                        const Seen* seen) {
  switch (failure) {
    case OpenFailure::kNotFound:
      return Report(out, filename, {"\nFile ", filename, " does not exist."}, kOpenFailed, seen);
    case OpenFailure::kAccessDenied:
      return Report(out, filename, {"\nAccess has been denied to file ", filename, "."}, kOpenFailed, seen);
    case OpenFailure::kNoPosition:
      return ReportNoPosition(out, filename, anything_to_write, seen);
    case OpenFailure::kOther:
      break;
  }
  return Report(out, filename, {"\nProblem opening file.  Terminating."}, kOpenFailed, seen);
}

int ReportTheUsage(int argc, char** argv, std::FILE* out) {
  if (argc >= 2 && WritesIntoTheRecord(out, argv[1], nullptr)) return kUsage;
  KeepRunningIfTheReaderLeaves();
  for (std::string_view line : kUsageLines) {
    Print(out, line);
    Print(out, "\n");
  }
  for (int i = 1; i < argc; ++i) {
    char number[16];
    const char* first = DecimalDigitsBefore(number + sizeof number, static_cast<unsigned>(i));
    Print(out, "Argument ");
    Print(out, {first, static_cast<std::size_t>(number + sizeof number - first)});
    Print(out, " = ");
    Print(out, argv[i]);
    Print(out, "\n");
  }
  (void)std::fflush(out);
  return kUsage;
}

// Calls `act(offset, count)` for each run of contiguous fields in `named`,
// in field order, until one returns false; false when one did.
template <typename Act>
bool ForEachRunOfFields(std::uint32_t named, Act act) {
  for (int first = 0; first < kFieldCount;) {
    if ((named >> first & 1U) == 0) {
      ++first;
      continue;
    }
    int last = first;
    while (last + 1 < kFieldCount && (named >> (last + 1) & 1U) != 0) ++last;
    const FieldRow& start = kFieldTable[first];
    const FieldRow& end = kFieldTable[last];
    if (!act(start.offset, static_cast<std::size_t>(end.offset + end.width - start.offset))) return false;
    first = last + 1;
  }
  return true;
}

// Locks every byte the run will write or cut before it writes any: a create
// may cut the file anywhere past the record, so it locks the whole file and
// beyond; an update locks each run of fields that it writes. Only another
// program's lock stops the run; a file that takes no lock is written as ever.
// A file that keeps no position is not locked: two programs writing into a
// pipe or a device are no conflict that a lock could settle.
bool LockTheBytesToWrite(const RecordFile& file, std::uint32_t named) {
  if (file.kind == FileKind::kStream) return true;
  if (file.for_create) return LockRecordBytes(file, 0, kUnbounded) != LockResult::kHeld;
  return ForEachRunOfFields(named, [&file](std::int64_t offset, std::size_t count) {
    return LockRecordBytes(file, offset, static_cast<std::int64_t>(count)) != LockResult::kHeld;
  });
}

// Writes the named fields, each run of adjacent fields in one write: a new
// record goes over the old one in one write, and only then is a longer
// regular file's old tail cut off, so a run stopped at any point leaves a
// whole record. A file that keeps no position takes only a new record, in
// one write from offset 0, and is never cut.
bool WriteTheFields(const RecordFile& file, const std::array<char, kRecordLength>& record,
                    std::uint32_t named) {
  const bool in_order = file.kind == FileKind::kStream;
  if (in_order) KeepRunningIfTheReaderLeaves();  // a pipe's reader may leave
  const bool wrote = ForEachRunOfFields(named, [&](std::int64_t offset, std::size_t count) {
    if (in_order && (!file.for_create || offset != 0)) return false;
    return WriteRecordBytes(file, offset, &record[static_cast<std::size_t>(offset)], count);
  });
  const auto length = static_cast<std::int64_t>(kRecordLength);
  const bool cut_needed =
      file.for_create && file.kind == FileKind::kFile && (file.size < 0 || file.size > length);
  return wrote && (!cut_needed || CutRecordFile(file, length));
}

}  // namespace

int RefuseACutLine(std::FILE* out) {
  return Report(out, nullptr, {"\nCommand line too long.  DOS may have cut it at 126 bytes."}, kUsage);
}

int Run(int argc, char** argv, std::FILE* out) {
  // Every run writes, its record or a message. Past the file size limit
  // (ulimit -f) that write fails with EFBIG, which the run reports.
#ifdef SIGXFSZ
  Ignore(SIGXFSZ);
#endif
  if (argc < 3 || (argc - 3) % 2 != 0) {
    if (argc == 2 && (std::string_view(argv[1]) == "--version" || std::string_view(argv[1]) == "--help"))
      return Answer(argv[1], out);
    return ReportTheUsage(argc, argv, out);
  }

  char mode[] = {argv[2][0], '\0'};
  UpperCaseInPlace(mode);
  if (mode[0] != 'C' && mode[0] != 'U') {
    // An empty mode shows as its terminating zero byte.
    const std::string_view letter(mode, 1);
    return Report(out, argv[1], {"\nIncorrect mode value.  Mode must be C or U, not ", letter, "."},
                  kBadMode);
  }
  const bool create = mode[0] == 'C';

  // The pairs are applied in order to an image of the record, so a later pair
  // wins, a bad field number stops the run before the file is touched, and
  // only the bytes of the named fields are ever written back.
  std::array<char, kRecordLength> record;
  MakeBlankRecord(record);
  std::uint32_t named = create ? (1U << kFieldCount) - 1 : 0;  // a bit for each field to write
  for (int i = 3; i < argc; i += 2) {
    const int number = ReadInteger16(argv[i]);
    const FieldRow* row = FindField(number);
    if (row == nullptr) {
      return Report(out, argv[1], {"\nIncorrect field number.  Field must be 1 to 16, not ", argv[i], "."},
                    kBadField);
    }
    const char* value = UpperCaseInPlace(argv[i + 1]);
    if (number == kDateField) {
      ConvertDate(value, &record[row->offset]);
    } else {
      ConvertText(*row, value, &record[row->offset]);
    }
    named |= 1U << (number - 1);
  }

  const char* filename = argv[1];
  const bool anything_to_write = named != 0;
  // An update looks at the name before it opens it, where the system tells
  // without an open: a file that keeps no position is refused unopened, so
  // that no program waiting on its other end is let go.
  Seen seen;
  if (!create && LookAtRecordName(filename, &seen.looked) == FileKind::kStream)
    return ReportNoPosition(out, filename, anything_to_write, &seen);
  OpenFailure failure = OpenFailure::kOther;
  const RecordFile file = OpenRecordFile(filename, create ? OpenMode::kCreate : OpenMode::kUpdate, &failure);
  if (file.handle < 0) return ReportTheFailedOpen(out, failure, filename, anything_to_write, &seen);
  seen.opened = file.identity;
  // What was opened decides, whatever the name has come to mean since.
  if (!create && file.kind == FileKind::kStream) {
    (void)CloseRecordFile(file);
    return ReportNoPosition(out, filename, anything_to_write, &seen);
  }
  if (!LockTheBytesToWrite(file, named)) {
    // Refused as the system refuses a file that another program holds; the
    // locks already taken go with the close.
    (void)CloseRecordFile(file);
    return Report(out, filename, {"\nAccess has been denied to file ", filename, "."}, kOpenFailed, &seen);
  }
  const bool wrote = WriteTheFields(file, record, named);
  const bool closed = CloseRecordFile(file);
  if (!wrote || !closed) {
    return Report(out, filename, {"\nProblem writing file ", filename, ".  Terminating."}, kWriteFailed,
                  &seen);
  }
  return kDone;
}

}  // namespace kaldor
