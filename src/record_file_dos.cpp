// The record file through DOS's own file services (INT 21h), which need DOS
// 3.0 or later for the sharing modes, the new-file call and the region locks.
// DOS writes a handle's bytes as they are: nothing here translates a line
// feed, so a value's line feed stays one byte.
#include <cstddef>
#include <cstdint>

#include "dos_services.h"
#include "record_file.h"
#include "record_layout.h"

namespace kaldor {
namespace {

// The INT 21h functions used, in AH (with AL where it selects a subfunction).
constexpr std::uint16_t kCreateNewFile = 0x5B00;  // CX attributes; fails if the file exists
constexpr std::uint16_t kOpenFile = 0x3D00;       // AL access and sharing mode
constexpr std::uint16_t kCloseFile = 0x3E00;
constexpr std::uint16_t kReadFile = 0x3F00;       // CX bytes into DS:DX; AX says how many came
constexpr std::uint16_t kWriteFile = 0x4000;      // CX bytes; CX 0 cuts the file at its position
constexpr std::uint16_t kSeekFromStart = 0x4200;  // CX:DX offset
constexpr std::uint16_t kSeekFromEnd = 0x4202;
constexpr std::uint16_t kGetDeviceInfo = 0x4400;  // DX bit 7: a character device; bit 3: the clock
constexpr std::uint16_t kSetDeviceInfo = 0x4401;  // DX bit 5: raw, no byte looked at
constexpr std::uint16_t kLockRegion = 0x5C00;     // CX:DX offset, SI:DI length
constexpr std::uint16_t kUnlockRegion = 0x5C01;

// The open's access and sharing mode: other programs may open the file in
// any way, as on the other systems, and SHARE refuses only what they deny.
constexpr std::uint16_t kReadOnly = 0x00;
constexpr std::uint16_t kReadWrite = 0x02;
constexpr std::uint16_t kDenyNone = 0x40;
constexpr std::uint16_t kOrdinaryAttributes = 0x00;
constexpr std::uint16_t kIsDevice = 0x80;
constexpr std::uint16_t kClockDevice = 0x08;
constexpr std::uint16_t kRawDevice = 0x20;

// DOS's error codes that the run tells apart.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kInvalidDrive = 15;
constexpr int kWriteProtected = 19;  // 19 to 36: the disk or another program refuses
constexpr int kSharingViolation = 32;
constexpr int kLockViolation = 33;
constexpr int kSharingBufferExceeded = 36;
constexpr int kNetworkAccessDenied = 65;
constexpr int kFileExists = 80;

// The regions this run locked, which DOS wants unlocked before the close:
// a create locks one, an update at most one for every other field.
struct Region {
  std::uint32_t offset;
  std::uint32_t length;
};
Region locked[(kFieldCount + 1) / 2];
int locked_count = 0;
bool is_device = false;
bool updating = false;
const char* opened_name = nullptr;  // the caller's, until the close

// No drive is trusted to keep what it says it wrote: a write may be reported
// as done and never reach the disk (a full FAT16 disk on DOSBox's images, its
// full host folders), reach it elsewhere, or be lost after a seek (DOSBox's
// images lose a write after a seek to the end of a file of whole clusters).
// So the layer keeps `image`, the record's bytes as this run must leave them,
// with the byte after them: an update reads them before its first write, and
// each write goes into the image too. Once the file is closed it is read
// back and must hold exactly the image: the same bytes, and the end where the
// image ends (for a file longer than the record, the byte past it as it was).
char image[kRecordLength + 1];
std::uint32_t image_length = 0;  // how many of its bytes the file must hold
bool image_read = false;         // the update's bytes were read
bool ends_with_image = false;    // the file must end where the image ends: read, or cut there
bool written_any = false;
// A call failed: nothing more is asked of the file but the unlocks and the close.
bool failed = false;
// What the read-back reads, and the zero bytes that fill the gap before a
// field past the file's end (DOS would leave there whatever the disk's
// sectors held).
char read_back[kRecordLength + 1];
char zeros[kRecordLength];

DosRegisters OnHandle(std::uint16_t function, int handle) {
  DosRegisters registers;
  registers.ax = function;
  registers.bx = static_cast<std::uint16_t>(handle);
  return registers;
}

DosRegisters Open(const char* filename, std::uint16_t access) {
  DosRegisters registers;
  registers.ax = kOpenFile | access | kDenyNone;
  registers.ds_dx = filename;
  CallDos(registers);
  return registers;
}

DosRegisters CreateNew(const char* filename) {
  DosRegisters registers;
  registers.ax = kCreateNewFile;
  registers.cx = kOrdinaryAttributes;
  registers.ds_dx = filename;
  CallDos(registers);
  return registers;
}

// A region call (lock or unlock) on `length` bytes at `offset`.
DosRegisters OnRegion(std::uint16_t function, int handle, std::uint32_t offset, std::uint32_t length) {
  DosRegisters registers = OnHandle(function, handle);
  registers.cx = static_cast<std::uint16_t>(offset >> 16);
  registers.dx = static_cast<std::uint16_t>(offset);
  registers.si = static_cast<std::uint16_t>(length >> 16);
  registers.di = static_cast<std::uint16_t>(length);
  CallDos(registers);
  return registers;
}

std::uint32_t Position(const DosRegisters& registers) {
  return static_cast<std::uint32_t>(registers.dx) << 16 | registers.ax;
}

// A seek counts only where it lands: some drives (DOSBox's disk images) stop
// a seek past the end at the end and report no error.
bool SeekTo(int handle, std::uint32_t offset) {
  DosRegisters registers = OnHandle(kSeekFromStart, handle);
  registers.cx = static_cast<std::uint16_t>(offset >> 16);
  registers.dx = static_cast<std::uint16_t>(offset);
  CallDos(registers);
  return !registers.carry && Position(registers) == offset;
}

// Reads the record's bytes and the one after them, from the start, into
// `bytes`; how many came, or -1 when the read failed. A handle just opened
// is at the start already.
int ReadRecord(int handle, char* bytes, bool at_start) {
  if (!at_start && !SeekTo(handle, 0)) return -1;
  DosRegisters registers = OnHandle(kReadFile, handle);
  registers.cx = kRecordLength + 1;
  registers.ds_dx = bytes;
  CallDos(registers);
  return registers.carry ? -1 : registers.ax;
}

// Writes all `count` bytes at the position; fewer than asked with no error
// is a full disk.
bool WriteAll(int handle, const char* bytes, std::uint32_t count) {
  DosRegisters registers = OnHandle(kWriteFile, handle);
  registers.cx = static_cast<std::uint16_t>(count);
  registers.ds_dx = bytes;
  CallDos(registers);
  return !registers.carry && registers.ax == count;
}

// Places the position at `offset`, by a seek straight there (never to the
// end and back: see above). A field past the end of the file gets zero
// bytes before it, from the end that the update's read found.
bool PositionAt(int handle, std::uint32_t offset) {
  if (offset <= image_length) return SeekTo(handle, offset);
  const std::uint32_t gap = offset - image_length;
  if (!SeekTo(handle, image_length) || !WriteAll(handle, zeros, gap)) return false;
  for (std::uint32_t i = image_length; i < offset; ++i) image[i] = '\0';
  return true;
}

// Whether the file, opened anew, holds exactly the image. Read through a
// handle of its own once the run's handle is closed: the close writes DOS's
// buffers to the disk, and a new handle reads what the drive holds, not what
// the old one kept (DOSBox's host folders answer a read after a cut from
// bytes they read before it).
bool ReadsBackAsWritten(const char* filename) {
  const DosRegisters opened = Open(filename, kReadOnly);
  if (opened.carry) return false;
  const int handle = opened.ax;
  const int got = ReadRecord(handle, read_back, true);
  DosRegisters close = OnHandle(kCloseFile, handle);
  CallDos(close);
  if (got < static_cast<int>(image_length) || (ends_with_image && got != static_cast<int>(image_length)))
    return false;
  for (std::uint32_t i = 0; i < image_length; ++i) {
    if (read_back[i] != image[i]) return false;
  }
  return true;
}

// Whether `filename` names a folder, the root folder included: DOS has the
// NUL device in every folder, and only in a folder. Asked only of a name
// whose open found nothing.
bool IsFolder(const char* filename) {
  constexpr std::size_t kLongestPath = 128;  // DOS's own is 67 bytes
  char name[kLongestPath + sizeof "\\NUL"];
  std::size_t length = 0;
  while (filename[length] != '\0') {
    if (length == kLongestPath) return false;
    name[length] = filename[length];
    ++length;
  }
  if (length == 0) return false;
  const char last = name[length - 1];
  if (last != '\\' && last != '/' && last != ':') name[length++] = '\\';
  for (const char c : {'N', 'U', 'L', '\0'}) name[length++] = c;
  const DosRegisters opened = Open(name, kReadOnly);
  if (opened.carry) return false;
  DosRegisters close = OnHandle(kCloseFile, opened.ax);
  CallDos(close);
  return true;
}

}  // namespace

int OpenRecordFile(const char* filename, OpenMode mode, OpenFailure* failure) {
  // DOS has no file with a wildcard in its name, yet some drives would make
  // one: such a name is refused before DOS sees it, as Windows refuses it.
  for (const char* p = filename; *p != '\0'; ++p) {
    if (*p == '*' || *p == '?') {
      *failure = OpenFailure::kOther;
      return -1;
    }
  }
  // Never a create that cuts (3Ch): an existing file is opened, and only a
  // missing one is made, by the call that never touches an existing file.
  // One made by another program in between is opened after all. Both modes
  // read as well as write: every write is read back.
  DosRegisters opened = Open(filename, kReadWrite);
  if (mode == OpenMode::kCreate && opened.carry && opened.ax == kFileNotFound) {
    opened = CreateNew(filename);
    if (opened.carry && opened.ax == kFileExists) opened = Open(filename, kReadWrite);
  }
  if (opened.carry) {
    *failure = ClassifyOpenError(opened.ax);
    if (*failure == OpenFailure::kNotFound && IsFolder(filename)) *failure = OpenFailure::kAccessDenied;
    return -1;
  }
  const int handle = opened.ax;
  locked_count = 0;
  updating = mode == OpenMode::kUpdate;
  opened_name = filename;
  image_length = 0;
  image_read = false;
  ends_with_image = false;
  written_any = false;
  failed = false;
  // A device (PRN, AUX, NUL) takes the record as it is written, with no
  // byte of it read as a control character. The clock device would take
  // the record's first bytes for the date and time: it is refused.
  DosRegisters info = OnHandle(kGetDeviceInfo, handle);
  CallDos(info);
  is_device = !info.carry && (info.dx & kIsDevice) != 0;
  // An update of a device has nowhere to write a field at.
  if (is_device && ((info.dx & kClockDevice) != 0 || mode == OpenMode::kUpdate)) {
    (void)CloseRecordFile(handle);
    *failure = (info.dx & kClockDevice) != 0 ? OpenFailure::kAccessDenied : OpenFailure::kNoPosition;
    return -1;
  }
  if (is_device) {
    // The word's high byte is the device's own; DOS takes only the low one.
    DosRegisters raw = OnHandle(kSetDeviceInfo, handle);
    raw.dx = static_cast<std::uint16_t>((info.dx & 0xFF) | kRawDevice);
    CallDos(raw);
  }
  return handle;
}

// SHARE's region locks, which every other program's reads and writes of
// those bytes obey. A lock that conflicts fails with a lock or sharing
// violation; with no SHARE loaded the call is an invalid function, and
// nobody can lock the file: the run writes as it would without locks.
LockResult LockRecordBytes(int handle, std::int64_t offset, std::int64_t length) {
  if (is_device) return LockResult::kUnavailable;
  const auto start = static_cast<std::uint32_t>(offset);
  const std::uint32_t count =
      length == kToTheEndAndBeyond ? 0xFFFFFFFFU - start : static_cast<std::uint32_t>(length);
  const DosRegisters registers = OnRegion(kLockRegion, handle, start, count);
  if (!registers.carry) {
    if (locked_count < static_cast<int>(sizeof locked / sizeof locked[0]))
      locked[locked_count++] = {start, count};
    return LockResult::kLocked;
  }
  if (registers.ax == kLockViolation || registers.ax == kSharingViolation) return LockResult::kHeld;
  return LockResult::kUnavailable;
}

bool WriteRecordBytes(int handle, std::int64_t offset, const char* bytes, std::size_t count) {
  if (failed) return false;
  const auto start = static_cast<std::uint32_t>(offset);
  const auto length = static_cast<std::uint32_t>(count);
  if (is_device) {
    // A device keeps no position: a new record goes in whole and in order.
    failed = start != 0 || !WriteAll(handle, bytes, length);
    return !failed;
  }
  // The record's bytes as the file holds them before an update changes any.
  if (updating && !image_read) {
    const int got = ReadRecord(handle, image, true);
    image_read = true;
    ends_with_image = true;
    failed = got < 0;
    image_length = failed ? 0 : static_cast<std::uint32_t>(got);
  }
  // Every write lies within the record: the image holds no more.
  failed = failed || start + length > kRecordLength || !PositionAt(handle, start) ||
           !WriteAll(handle, bytes, length);
  if (failed) return false;
  written_any = true;
  for (std::uint32_t i = 0; i < length; ++i) image[start + i] = bytes[i];
  if (start + length > image_length) image_length = start + length;
  return true;
}

// Cuts a file longer than `length`, as far as the image goes, by a write of
// no bytes at `length`; one no longer is not touched (such a write past the
// end would lengthen it). Whether the drive made the cut (DOSBox's disk
// images make none) the read-back sees: the image ends at the cut.
bool CutRecordFile(int handle, std::int64_t length) {
  if (is_device) return true;
  if (failed) return false;
  const auto end = static_cast<std::uint32_t>(length);
  if (end < image_length) image_length = end;
  ends_with_image = end == image_length;
  DosRegisters size = OnHandle(kSeekFromEnd, handle);
  CallDos(size);
  failed = size.carry;
  if (failed || Position(size) <= end) return !failed;
  DosRegisters cut = OnHandle(kWriteFile, handle);
  failed = !SeekTo(handle, end);
  if (!failed) {
    cut.cx = 0;
    CallDos(cut);
    failed = cut.carry;
  }
  return !failed;
}

bool CloseRecordFile(int handle) {
  // DOS leaves what becomes of a region still locked at the close to SHARE.
  for (int i = 0; i < locked_count; ++i)
    (void)OnRegion(kUnlockRegion, handle, locked[i].offset, locked[i].length);
  locked_count = 0;
  DosRegisters registers = OnHandle(kCloseFile, handle);
  CallDos(registers);
  const bool read_back_needed = !is_device && written_any;
  is_device = false;
  if (failed || registers.carry) return false;
  return !read_back_needed || ReadsBackAsWritten(opened_name);
}

// DOS tells no file from another by what a handle is open on.
bool WritesIntoRecordFile(std::FILE* /*out*/) { return false; }

// As the Windows C runtime reads the same codes: a missing drive is a
// missing path, and everything from a write-protected disk to a full
// sharing buffer is a refusal.
OpenFailure ClassifyOpenError(int error_number) {
  if (error_number == kFileNotFound || error_number == kPathNotFound || error_number == kInvalidDrive) {
    return OpenFailure::kNotFound;
  }
  if (error_number == kAccessDenied || error_number == kNetworkAccessDenied ||
      (error_number >= kWriteProtected && error_number <= kSharingBufferExceeded)) {
    return OpenFailure::kAccessDenied;
  }
  return OpenFailure::kOther;
}

}  // namespace kaldor
