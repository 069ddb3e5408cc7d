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
constexpr std::uint16_t kWriteFile = 0x4000;      // CX bytes; CX 0 cuts the file at its position
constexpr std::uint16_t kSeekFromStart = 0x4200;  // CX:DX offset
constexpr std::uint16_t kSeekFromEnd = 0x4202;
constexpr std::uint16_t kGetDeviceInfo = 0x4400;  // DX bit 7: a character device; bit 3: the clock
constexpr std::uint16_t kSetDeviceInfo = 0x4401;  // DX bit 5: raw, no byte looked at
constexpr std::uint16_t kLockRegion = 0x5C00;     // CX:DX offset, SI:DI length
constexpr std::uint16_t kUnlockRegion = 0x5C01;

// The open's access and sharing mode: other programs may open the file in
// any way, as on the other systems, and SHARE refuses only what they deny.
constexpr std::uint16_t kWriteOnly = 0x01;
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
// A drive may report a write as done that never reached the disk (DOSBox's
// full host folder does): a write counts once the file is seen to reach its
// end. `written_end` is the end of the bytes written so far; `end_checked`
// says whether the size was read since the last write (a read that failed,
// or found the file short, failed the write it was part of).
std::uint32_t written_end = 0;
bool end_checked = true;
// The zero bytes that fill the gap before a field past the file's end: DOS
// would leave there whatever the disk's sectors held.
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

// Reads the file's size by a seek to its end, where it leaves the position;
// false when it cannot be read or the file ends before the bytes written.
bool ReadSize(int handle, std::uint32_t* size) {
  DosRegisters end = OnHandle(kSeekFromEnd, handle);
  CallDos(end);
  end_checked = true;
  *size = Position(end);
  return !end.carry && *size >= written_end;
}

// Writes all `count` bytes at the position; fewer than asked with no error
// is a full disk.
bool WriteAll(int handle, const char* bytes, std::uint32_t count) {
  while (count > 0) {
    const std::uint16_t chunk = count > 0x8000 ? 0x8000 : static_cast<std::uint16_t>(count);
    DosRegisters registers = OnHandle(kWriteFile, handle);
    registers.cx = chunk;
    registers.ds_dx = bytes;
    CallDos(registers);
    if (registers.carry || registers.ax != chunk) return false;
    bytes += chunk;
    count -= chunk;
  }
  return true;
}

// Places the position at `offset` of a file, first filling any gap between
// the file's end and `offset` with zero bytes. Only an offset past what was
// written needs the size.
bool PositionAt(int handle, std::uint32_t offset) {
  if (offset <= written_end) return SeekTo(handle, offset);
  std::uint32_t size = 0;
  if (!ReadSize(handle, &size)) return false;
  if (size >= offset) return SeekTo(handle, offset);
  // The size was read by a seek to the end, where the gap begins.
  while (size < offset) {
    const std::uint32_t gap = offset - size;
    const std::uint32_t chunk = gap < sizeof zeros ? gap : sizeof zeros;
    if (!WriteAll(handle, zeros, chunk)) return false;
    size += chunk;
  }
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
  // One made by another program in between is opened after all.
  const std::uint16_t access = mode == OpenMode::kCreate ? kWriteOnly : kReadWrite;
  DosRegisters opened = Open(filename, access);
  if (mode == OpenMode::kCreate && opened.carry && opened.ax == kFileNotFound) {
    opened = CreateNew(filename);
    if (opened.carry && opened.ax == kFileExists) opened = Open(filename, access);
  }
  if (opened.carry) {
    *failure = ClassifyOpenError(opened.ax);
    return -1;
  }
  const int handle = opened.ax;
  locked_count = 0;
  written_end = 0;
  end_checked = true;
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
  const auto start = static_cast<std::uint32_t>(offset);
  // A device keeps no position: a new record goes in whole and in order.
  if (is_device) {
    if (start != 0) return false;
  } else if (!PositionAt(handle, start)) {
    return false;
  }
  if (!WriteAll(handle, bytes, static_cast<std::uint32_t>(count))) return false;
  if (start + count > written_end) written_end = start + static_cast<std::uint32_t>(count);
  end_checked = false;
  return true;
}

// The cut counts once the size is read again: a drive may ignore it (DOSBox's
// disk images do).
bool CutRecordFile(int handle, std::int64_t length) {
  if (is_device) return true;
  const auto end = static_cast<std::uint32_t>(length);
  std::uint32_t size = 0;
  if (!ReadSize(handle, &size)) return false;
  if (size <= end) return true;
  if (!SeekTo(handle, end)) return false;
  DosRegisters cut = OnHandle(kWriteFile, handle);  // no bytes: the file ends here
  cut.cx = 0;
  CallDos(cut);
  return !cut.carry && ReadSize(handle, &size) && size == end;
}

bool CloseRecordFile(int handle) {
  // The last write counts once the file is seen to reach its end.
  std::uint32_t size = 0;
  const bool reached = is_device || end_checked || ReadSize(handle, &size);
  // DOS leaves what becomes of a region still locked at the close to SHARE.
  for (int i = 0; i < locked_count; ++i)
    (void)OnRegion(kUnlockRegion, handle, locked[i].offset, locked[i].length);
  locked_count = 0;
  is_device = false;
  DosRegisters registers = OnHandle(kCloseFile, handle);
  CallDos(registers);
  return reached && !registers.carry;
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
