#include "run.h"

#include <array>
#include <csignal>
#include <cstdint>
#include <string_view>

#include "field_values.h"
#include "messages.h"
#include "packed_text.h"
#include "record_file.h"
#include "record_layout.h"

namespace kaldor {
namespace {

// The help's grid of the fields: each field's number, offset and width, in
// four columns of fields that run down, made from the field table.
constexpr int kGridColumns = 4;
constexpr std::size_t kGridLine = 5 + 7 + 6 + (kGridColumns - 1) * (7 + 7 + 6) + 1;
constexpr auto kHelpText = [] {
  std::array<char, kHelp.size() + kGridLine * kFieldCount / kGridColumns + kHelpEnd.size()> text{};
  std::size_t at = 0;
  for (const char c : kHelp) text[at++] = c;
  // `number` in decimal, with blanks before it to `width` columns.
  const auto right_aligned = [&](unsigned number, std::size_t width) {
    for (std::size_t i = width; i-- > 0; number /= 10)
      text[at + i] = number == 0 && i + 1 < width ? ' ' : static_cast<char>('0' + number % 10);
    at += width;
  };
  constexpr int kRows = kFieldCount / kGridColumns;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kGridColumns; ++column) {
      const int number = column * kRows + row + 1;
      const FieldRow& field = kFieldTable[static_cast<std::size_t>(number - 1)];
      right_aligned(static_cast<unsigned>(number), column == 0 ? 5 : 7);
      right_aligned(static_cast<unsigned>(field.offset), 7);
      right_aligned(static_cast<unsigned>(field.width), 6);
    }
    text[at++] = '\n';
  }
  for (const char c : kHelpEnd) text[at++] = c;
  return text;
}();

// Every text the run prints, end to end and packed (packed_text.h): the
// messages but the last, which the DOS start-up prints, the usage text with
// its line ends, and the help.
constexpr std::size_t kMessagesPrinted = static_cast<std::size_t>(Message::kTooOld);
constexpr std::size_t kUsageSize = [] {
  std::size_t size = 0;
  for (const std::string_view line : kUsageLines) size += line.size() + 1;
  return size;
}();
constexpr std::size_t kMessagesSize = [] {
  std::size_t size = 0;
  for (std::size_t i = 0; i < kMessagesPrinted; ++i) size += kMessages[i].size();
  return size;
}();
constexpr auto kText = [] {
  std::array<char, kMessagesSize + kUsageSize + kHelpText.size()> text{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < kMessagesPrinted; ++i) {
    for (const char c : kMessages[i]) text[at++] = c;
  }
  for (const std::string_view line : kUsageLines) {
    for (const char c : line) text[at++] = c;
    text[at++] = '\n';
  }
  for (const char c : kHelpText) text[at++] = c;
  return text;
}();
constexpr auto kPacking = Pack(kText);
static_assert(kPacking.size > 0, "the texts are ASCII");
constexpr auto kPackedText = Trimmed<kPacking.size>(kPacking);

// Where each message begins in the text, and where the usage text does.
constexpr auto kMessageStarts = [] {
  std::array<std::size_t, kMessagesPrinted + 1> starts{};
  for (std::size_t i = 0; i < kMessagesPrinted; ++i) starts[i + 1] = starts[i] + kMessages[i].size();
  return starts;
}();

void Print(std::FILE* out, std::string_view text) { (void)std::fwrite(text.data(), 1, text.size(), out); }

// Prints `text` with its placeholders filled, the first with `first`, the
// second with `second`.
void PrintFilled(std::FILE* out, std::string_view text, std::string_view first,
                 std::string_view second = {}) {
  const std::string_view* detail = &first;
  const char* plain = text.data();
  for (const char* p = plain; p < text.data() + text.size(); ++p) {
    if (*p != kPlaceholder) continue;
    (void)std::fwrite(plain, 1, static_cast<std::size_t>(p - plain), out);
    Print(out, *detail);
    detail = &second;
    plain = p + 1;
  }
  (void)std::fwrite(plain, 1, static_cast<std::size_t>(text.data() + text.size() - plain), out);
}

// Prints the run's text from `start`, `size` bytes of it, with its
// placeholder filled with `detail`. The texts are unpacked from the start up
// to the end of the one printed (the messages come first, the help last),
// into the stack of this call alone: a run that succeeds unpacks none, and
// the program keeps no zeroed data for them.
void PrintText(std::FILE* out, std::size_t start, std::size_t size, std::string_view detail = {}) {
  char text[kText.size()];
  Unpack(kPackedText.data(), kPackedText.size(), text, start + size);
  PrintFilled(out, {text + start, size}, detail);
}

void PrintMessage(std::FILE* out, Message message, std::string_view detail) {
  const auto i = static_cast<std::size_t>(message);
  PrintText(out, kMessageStarts[i], kMessageStarts[i + 1] - kMessageStarts[i], detail);
}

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
#if defined(KALDOR_DOS)
  // DOS tells no file's identity: its layer knows none, and the compiler
  // does not see that every comparison below is then false.
  (void)out, (void)filename, (void)seen;
  return false;
#else
  const FileIdentity output = IdentityOfOutput(out);
  if (!output.known || output.terminal) return false;
  if (seen != nullptr && (SameFile(output, seen->looked) || SameFile(output, seen->opened))) return true;
  if (filename == nullptr) return false;
  const FileIdentity named = IdentityOfName(RecordName(filename));
  return SameFile(output, named) || (named.unseen && output.positioned);
#endif
}

// Writes `message`, with `detail` in its placeholder, into `out` and ends
// the run with `status`, but with no message where `out` writes into the
// record file itself (kaldor REC.DAT U 99 x >> REC.DAT, kaldor /dev/stdout
// ... > REC.DAT): there the message would land in the record, or in the
// stream of records a pipe's reader takes. The status tells all the same.
// The message gathers in the output's buffer, so it leaves in one write. The
// status already tells of the failure when the text itself cannot go out.
int Report(std::FILE* out, const char* filename, Message message, std::string_view detail, int status,
           const Seen* seen = nullptr) {
  if (WritesIntoTheRecord(out, filename, seen)) return status;
  KeepRunningIfTheReaderLeaves();
  PrintMessage(out, message, detail);
  (void)std::fflush(out);
  return status;
}

// `kaldor --version` and `kaldor --help`, each only as the one argument: a
// file name is a file name, so `kaldor --help C` creates a file of that name.
// Asked for, the answer is the run's whole work: one that cannot be shown
// is a failed write.
int Answer(std::string_view option, std::FILE* out) {
  KeepRunningIfTheReaderLeaves();
  if (option == "--version") {
    Print(out, "kaldor " KALDOR_VERSION "\n");
  } else {
    PrintText(out, kMessagesSize + kUsageSize, kHelpText.size());
  }
  const bool shown = std::fflush(out) == 0 && std::ferror(out) == 0;
  return shown ? kDone : kWriteFailed;
}

// Ends an update of a file that keeps no position (a pipe, a FIFO, a
// device): it has no place to write a field at, a failed write. An update
// with no field has nothing to write there, and nothing failed: status 0.
int EndTheUpdateOfAStream(std::FILE* out, const char* filename, bool anything_to_write, const Seen* seen) {
  if (!anything_to_write) return kDone;
  return Report(out, filename, Message::kProblemWriting, filename, kWriteFailed, seen);
}

// Ends a run whose open failed with the message and status of `failure`.
// A device that refused the open (the console, for reading and writing at
// once) keeps no position: an update of it ends as an update of any stream.
int ReportTheFailedOpen(std::FILE* out, OpenFailure failure, const RecordFile& file, const char* filename,
                        bool anything_to_write, const Seen* seen) {
  if (file.mode == OpenMode::kUpdate && file.kind == FileKind::kStream)
    return EndTheUpdateOfAStream(out, filename, anything_to_write, seen);
  switch (failure) {
    case OpenFailure::kNotFound:
      return Report(out, filename, Message::kNoSuchFile, filename, kOpenFailed, seen);
    case OpenFailure::kAccessDenied:
      return Report(out, filename, Message::kAccessDenied, filename, kOpenFailed, seen);
    case OpenFailure::kOther:
      break;
  }
  return Report(out, filename, Message::kProblemOpening, {}, kOpenFailed, seen);
}

int ReportTheUsage(int argc, char** argv, std::FILE* out) {
  if (argc >= 2 && WritesIntoTheRecord(out, argv[1], nullptr)) return kUsage;
  KeepRunningIfTheReaderLeaves();
  PrintText(out, kMessagesSize, kUsageSize);
  for (int i = 1; i < argc; ++i) {
    char number[16];
    const char* first = DecimalDigitsBefore(number + sizeof number, static_cast<unsigned>(i));
    PrintFilled(out, kArgumentLine, {first, static_cast<std::size_t>(number + sizeof number - first)},
                argv[i]);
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
  if (file.mode == OpenMode::kCreate) return LockRecordBytes(file, 0, kUnbounded) != LockResult::kHeld;
  return ForEachRunOfFields(named, [&file](FileOffset offset, std::size_t count) {
    return LockRecordBytes(file, offset, static_cast<FileOffset>(count)) != LockResult::kHeld;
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
  const bool wrote = ForEachRunOfFields(named, [&](FileOffset offset, std::size_t count) {
    return WriteRecordBytes(file, offset, &record[static_cast<std::size_t>(offset)], count);
  });
  const auto length = static_cast<FileOffset>(kRecordLength);
  const bool cut_needed =
      file.mode == OpenMode::kCreate && file.kind == FileKind::kFile && (file.size < 0 || file.size > length);
  return wrote && (!cut_needed || CutRecordFile(file, length));
}

}  // namespace

int RefuseACutLine(std::FILE* out) { return Report(out, nullptr, Message::kLineTooLong, {}, kUsage); }

int Run(int argc, char** argv, std::FILE* out, wchar_t** wide_argv) {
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
    return Report(out, argv[1], Message::kBadMode, std::string_view(mode, 1), kBadMode);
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
      return Report(out, argv[1], Message::kBadField, argv[i], kBadField);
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
  const RecordName name(filename, wide_argv != nullptr ? wide_argv[1] : nullptr);
  const bool anything_to_write = named != 0;
  // An update looks at the name before it opens it, where the system tells
  // without an open: a file that keeps no position is refused unopened, so
  // that no program waiting on its other end is let go.
  Seen seen;
  if (!create && LookAtRecordName(name, &seen.looked) == FileKind::kStream)
    return EndTheUpdateOfAStream(out, filename, anything_to_write, &seen);
  OpenFailure failure = OpenFailure::kOther;
  const RecordFile file = OpenRecordFile(name, create ? OpenMode::kCreate : OpenMode::kUpdate, &failure);
  if (file.handle < 0) return ReportTheFailedOpen(out, failure, file, filename, anything_to_write, &seen);
  seen.opened = file.identity;
  // What was opened decides, whatever the name has come to mean since.
  if (!create && file.kind == FileKind::kStream) {
    (void)CloseRecordFile(file);
    return EndTheUpdateOfAStream(out, filename, anything_to_write, &seen);
  }
  if (!LockTheBytesToWrite(file, named)) {
    // Refused as the system refuses a file that another program holds; the
    // locks already taken go with the close.
    (void)CloseRecordFile(file);
    return Report(out, filename, Message::kAccessDenied, filename, kOpenFailed, &seen);
  }
  const bool wrote = WriteTheFields(file, record, named);
  const bool closed = CloseRecordFile(file);
  if (!wrote || !closed) {
    return Report(out, filename, Message::kProblemWriting, filename, kWriteFailed, &seen);
  }
  return kDone;
}

}  // namespace kaldor
