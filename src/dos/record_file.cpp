// The record file through DOS's own file services (INT 21h), which need DOS
// 3.0 or later for the sharing modes, the new-file call and the region locks.
// DOS writes a handle's bytes as they are: nothing here translates a line
// feed, so a value's line feed stays one byte.
#include "record_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dos/services.h"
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
constexpr std::uint16_t kGetDeviceInfo = 0x4400;  // DX bit 7: a character device; bit 3: the clock
constexpr std::uint16_t kSetDeviceInfo = 0x4401;  // DX bit 5: raw, no byte looked at
constexpr std::uint16_t kGetFreeSpace = 0x3600;   // DL drive (0: the current one); AX sectors a
                                                  // cluster, BX free clusters, CX bytes a sector
constexpr std::uint16_t kNoSuchDrive = 0xFFFF;
constexpr std::uint16_t kGetVersion = 0x3000;            // AL major, AH minor
constexpr std::uint16_t kGetCurrentDrive = 0x1900;       // AL the drive, 0 for A:
constexpr std::uint16_t kGetExtendedFreeSpace = 0x7303;  // DS:DX "C:\\", ES:DI the answer, CX its size
constexpr std::uint16_t kIsDriveRemote = 0x4409;         // BL drive; DX bit 12: a network or host drive
constexpr std::uint16_t kRemoteDrive = 0x1000;
constexpr std::uint16_t kBlockDeviceRequest = 0x440D;  // BL drive, CX the request, DS:DX its block
constexpr std::uint16_t kReadTrack = 0x0861;           // read sectors through the drive's own driver
constexpr std::uint16_t kLockRegion = 0x5C00;          // CX:DX offset, SI:DI length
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
constexpr int kInvalidFunction = 1;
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

// No drive is trusted to keep what it says it wrote: a write may be reported
// as done and never reach the disk (a full FAT16 disk on DOSBox's images, its
// full host folders), reach it elsewhere, or be lost after a seek (DOSBox's
// images lose a write after a seek to the end of a file of whole clusters).
// So the layer keeps `image`, the record's bytes as this run must leave them,
// with the byte after them: they are read before the first write, and each
// write goes into the image too. Once the file is closed it is read
// back and must hold exactly the image: the same bytes, and the end where the
// image ends (for a file longer than the record, the byte past it as it was).
// Past what the file held the image is zero bytes, which fill the gap
// before a field past the file's end: DOS would leave there whatever the
// disk's sectors held.
//
// This state of one run's file lives here, not in the run's RecordFile,
// because DOS forces it: SHARE wants each locked region unlocked before the
// close, and the read-back needs the image (626 bytes with its buffer, out
// of the 8 KB stack).
struct Layer {
  Region locked[(kFieldCount + 1) / 2];
  int locked_count;
  bool is_device;
  std::uint16_t device_word;  ///< what DOS said of the device, for its raw mode
  bool image_read;            ///< the file's bytes were read
  bool no_locks;              ///< DOS said it takes no lock (no SHARE): none is asked again
  std::uint16_t read_length;  ///< how many bytes the read found, the record's and one more at most
  bool ends_with_image;       ///< the file must end where the image ends: it was read, or cut there
  bool written_any;
  bool failed;           ///< a call failed: nothing more is asked of the file but the unlocks and the close
  const char* filename;  ///< the caller's, until the close
  std::uint16_t image_length;  ///< how many of the image's bytes the file must hold
  char image[kRecordLength + 1];
};
Layer layer;
// The read-back's bytes; before the close, a sector that the drive's driver
// reads (see IsBlockDevice).
constexpr std::uint16_t kSectorBytes = 512;
char read_back[kSectorBytes];
static_assert(sizeof read_back > kRecordLength);

// The drive that `name` begins with, as DOS numbers drives (1 is A:); 0, the
// current drive, where it names none.
std::uint16_t DriveOf(const char* name) {
  const auto letter = static_cast<unsigned char>(name[0] | 0x20);
  return letter >= 'a' && letter <= 'z' && name[1] == ':' ? static_cast<std::uint16_t>(letter - 'a' + 1) : 0;
}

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

void Close(int handle) {
  DosRegisters registers = OnHandle(kCloseFile, handle);
  CallDos(registers);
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

// A seek counts only where it lands: some drives (DOSBox's disk images) stop
// a seek past the end at the end and report no error. Every seek is to a
// place in the record.
bool SeekTo(int handle, std::uint16_t offset) {
  DosRegisters registers = OnHandle(kSeekFromStart, handle);
  registers.cx = 0;
  registers.dx = offset;
  CallDos(registers);
  return !registers.carry && registers.dx == 0 && registers.ax == offset;
}

// Reads or writes `count` bytes at the position; how many went, or -1 when
// the call failed.
int Transfer(std::uint16_t function, int handle, const char* bytes, std::uint16_t count) {
  DosRegisters registers = OnHandle(function, handle);
  registers.cx = count;
  registers.ds_dx = bytes;
  CallDos(registers);
  return registers.carry ? -1 : registers.ax;
}

// Reads the record's bytes and the one after them into `bytes` from a
// handle just opened, which is at the start; how many came, or -1.
int ReadRecord(int handle, char* bytes) { return Transfer(kReadFile, handle, bytes, kRecordLength + 1); }

// Whether the file, opened anew, holds exactly the image. Read through a
// handle of its own once the run's handle is closed: the close writes DOS's
// buffers to the disk, and a new handle reads what the drive holds, not what
// the old one kept (DOSBox's host folders answer a read after a cut from
// bytes they read before it).
bool ReadsBackAsWritten() {
  const DosRegisters opened = Open(layer.filename, kReadOnly);
  if (opened.carry) return false;
  const int got = ReadRecord(opened.ax, read_back);
  Close(opened.ax);
  const int length = layer.image_length;
  return (got == length || (got > length && !layer.ends_with_image)) &&
         std::memcmp(read_back, layer.image, layer.image_length) == 0;
}

// Whether drive `drive` (1 is A:) is a block device whose count of free
// clusters is the truth: a disk whose sectors DOS's own driver reads. A
// network drive says it is one (4409h); DOSBox's host folders, whose counts
// are the emulator's guesses, answer with a cluster that no FAT has (a size
// not a power of two, 127 sectors in DOSBox) or refuse to read a sector of
// theirs (DOSBox-X). A DOS that has no such read (DOSBox) leaves the count
// believed. `sectors` and `sector_bytes` are the drive's own answer.
bool IsBlockDevice(std::uint16_t drive, std::uint16_t sectors, std::uint16_t sector_bytes) {
  if ((sectors & (sectors - 1U)) != 0) return false;
  DosRegisters remote;
  remote.ax = kIsDriveRemote;
  remote.bx = drive;
  CallDos(remote);
  if (!remote.carry && (remote.dx & kRemoteDrive) != 0) return false;
  if (sector_bytes > kSectorBytes) return true;  // no room to read one: the count stands
  // Head 0, cylinder 0, sector 0, one sector, into read_back.
  struct __attribute__((packed)) {
    std::uint8_t special = 0;
    std::uint16_t head = 0;
    std::uint16_t cylinder = 0;
    std::uint16_t first = 0;
    std::uint16_t count = 1;
    std::uint16_t offset = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(read_back));
    std::uint16_t segment = DataSegment();
  } track;
  DosRegisters read;
  read.ax = kBlockDeviceRequest;
  read.bx = drive;
  read.cx = kReadTrack;
  read.ds_dx = &track;
  CallDos(read);
  return !read.carry || read.ax == kInvalidFunction;
}

// Whether a FAT32 drive has a cluster free, as DOS 7.10 and later count
// it: 36h scales a FAT32 drive's counts to fit 16 bits (DOSBox-X's FAT32
// images, real DOS 7.1 alike), so under 32 KiB free reads there as no
// cluster free; 7303h tells the drive's own count. False where DOS is older
// or does not know the call.
bool ClusterFreeOnFat32(std::uint16_t drive) {
  DosRegisters version;
  version.ax = kGetVersion;
  CallDos(version);
  if (static_cast<std::uint16_t>(version.ax << 8 | version.ax >> 8) < 0x070A) return false;
  if (drive == 0) {
    DosRegisters current;
    current.ax = kGetCurrentDrive;
    CallDos(current);
    drive = static_cast<std::uint16_t>((current.ax & 0xFF) + 1);
  }
  const char root[] = {static_cast<char>('A' + drive - 1), ':', '\\', '\0'};
  struct {
    std::uint16_t size;
    std::uint16_t version;  // 0 on the call
    std::uint32_t sectors_per_cluster;
    std::uint32_t bytes_per_sector;
    std::uint32_t free_clusters;
    std::uint32_t rest[7];  // the total, the sectors and units before compression, 8 bytes reserved
  } space;
  static_assert(sizeof space == 44, "DOS writes all 44 bytes");
  space.size = 0;
  space.version = 0;
  DosRegisters asked;
  asked.ax = kGetExtendedFreeSpace;
  asked.cx = sizeof space;
  asked.ds_dx = root;
  asked.es_di = &space;
  CallDos(asked);
  return !asked.carry && space.size != 0 && space.free_clusters != 0;
}

// Whether the disk has room for the file to grow from `size` to `end` bytes:
// a free cluster where the end passes the last cluster the file has. A full
// disk should take fewer bytes than asked, but DOSBox's disk images write a
// file that grows on a full disk into sectors of no file, and answer reads
// from there until DOSBox ends: only the count of free clusters tells. It is
// believed only of a block device; elsewhere the read-back tells.
bool RoomToGrow(std::uint16_t size, std::uint16_t end) {
  const char* name = layer.filename;
  if (name[0] == '\\' && name[1] == '\\') return true;  // a network path: no drive to ask
  DosRegisters space;
  space.ax = kGetFreeSpace;
  space.dx = DriveOf(name);
  const std::uint16_t drive = space.dx;
  CallDos(space);
  const std::uint32_t cluster = static_cast<std::uint32_t>(space.ax) * space.cx;
  if (space.carry || space.ax == kNoSuchDrive || cluster == 0)
    return true;  // the write will say what is wrong
  // 36h's cluster, scaled on FAT32, still tells whether the write takes a
  // new one: every write ends inside the first 512 bytes, and so inside the
  // first cluster of any size.
  const bool new_cluster = size == 0 || (size - 1U) / cluster != (end - 1U) / cluster;
  return !new_cluster || space.bx != 0 || !IsBlockDevice(drive, space.ax, space.cx) ||
         ClusterFreeOnFat32(drive);
}

// What a name is by DOS's own rules, read before DOS is asked anything of
// it: some drives do not keep those rules (DOSBox-X's disk images drop a `+`
// and make AB.DAT of A+B.DAT, then open that AB.DAT for A"B.DAT or A B.DAT;
// DOSBox's make a file named A+B.DAT; both make an entry .DAT that fsck.fat
// calls damaged), so no call sees a name that names no DOS file.
enum class NameForm {
  kEmpty,    ///< no name at all: DOS finds no file of it, and none is made
  kFile,     ///< a file's name, which a create may make
  kDevice,   ///< a device's name with its colon (PRN:): opened, never made
  kFolder,   ///< a folder's or a drive's: its last part is empty, `.` or `..`
  kInvalid,  ///< a character DOS forbids in a name, or a last part with no base name (.DAT)
};

// The characters DOS forbids in a file's name, besides the control
// characters and the blank; `\`, `/` and `:` are the path's own.
constexpr char kForbidden[] = "\"*+,;<=>?[]|";

NameForm FormOf(const char* name) {
  if (name[0] == '\0') return NameForm::kEmpty;
  const char* p = name;
  if (DriveOf(p) != 0) p += 2;
  const char* last = p;  // where the last part begins
  const char* end = p;   // where it ends: at a device's colon, or at the name's end
  for (; *end != '\0'; ++end) {
    const char c = *end;
    if (c == '\\' || c == '/') {
      last = end + 1;
    } else if (c == ':') {
      if (end[1] != '\0' || end == last) return NameForm::kInvalid;
      return last[0] == '.' ? NameForm::kInvalid : NameForm::kDevice;
    } else if (static_cast<unsigned char>(c) <= ' ' || std::strchr(kForbidden, c) != nullptr) {
      return NameForm::kInvalid;
    }
  }
  const auto length = static_cast<std::size_t>(end - last);
  if (length == 0 || (length <= 2 && std::memcmp(last, "..", length) == 0)) return NameForm::kFolder;
  return last[0] == '.' ? NameForm::kInvalid : NameForm::kFile;
}

// Whether the drive that `name` names, if it names one, is there: IOCTL
// 4409h asks DOS of the drive, not of its disk, and answers error 15 for no
// such drive.
bool DriveExists(const char* name) {
  DosRegisters drive;
  drive.bx = DriveOf(name);
  if (drive.bx == 0) return true;  // the current drive
  drive.ax = kIsDriveRemote;
  CallDos(drive);
  return !drive.carry || drive.ax != kInvalidDrive;
}

// Whether the first `length` bytes of `name` name a folder, the root folder
// included: DOS has the NUL device in every folder, and only in a folder.
// No bytes at all are the current folder's name.
bool IsFolder(const char* name, std::size_t length) {
  char path[128 + sizeof "\\NUL"];  // DOS's own longest path is 67 bytes
  if (length > 128) return false;
  std::memcpy(path, name, length);
  const char last = length == 0 ? '\\' : name[length - 1];
  const bool separated = last == '\\' || last == '/' || last == ':';
  std::memcpy(path + length, &"\\NUL"[separated ? 1 : 0], sizeof "\\NUL" - (separated ? 1 : 0));
  const DosRegisters opened = Open(path, kReadOnly);
  if (!opened.carry) Close(opened.ax);
  return !opened.carry;
}

// The length of the folder part of `name`: up to its last separator or its
// drive's colon.
std::size_t FolderLength(const char* name) {
  std::size_t length = 0;
  for (std::size_t i = 0; name[i] != '\0'; ++i) {
    if (name[i] == '\\' || name[i] == '/' || name[i] == ':') length = i + 1;
  }
  return length;
}

// Makes the file `filename`, which the open found missing, by the call that
// never touches an existing file; one made by another program in between is
// opened after all. `*made` says whether this call made it.
DosRegisters MakeMissing(const char* filename, bool* made) {
  DosRegisters opened = CreateNew(filename);
  *made = !opened.carry;
  if (opened.carry && opened.ax == kFileExists) opened = Open(filename, kReadWrite);
  // A create fails with "access denied" (5) where the disk refuses it (a
  // full root folder, a read-only disk), "path not found" (3) where a
  // folder on the path is missing, and "too many open files" (4). DOSBox
  // answers 2 or 3 both for a missing folder and for a refused create whose
  // folder is there (a full root folder, a CD-ROM drive): its folder's NUL
  // tells which, and a create refused in a folder that is there is refused.
  if (opened.carry && ClassifyOpenError(opened.ax) == OpenFailure::kNotFound)
    opened.ax = IsFolder(filename, FolderLength(filename)) ? kAccessDenied : kPathNotFound;
  return opened;
}

}  // namespace

// DOS tells a device from a file only once it is open.
FileKind LookAtRecordName(const RecordName& /*filename*/, FileIdentity* /*identity*/) {
  return FileKind::kUnknown;
}

RecordFile OpenRecordFile(const RecordName& name, OpenMode mode, OpenFailure* failure) {
  const char* filename = name.text;
  RecordFile file;
  file.mode = mode;
  // A name that names no DOS file is refused before DOS sees it (with `*`
  // and `?`, as Windows refuses it), and so is a folder's name, unless the
  // drive it names is missing.
  const NameForm form = FormOf(filename);
  if (form == NameForm::kInvalid || form == NameForm::kFolder) {
    *failure = form == NameForm::kInvalid ? OpenFailure::kOther
               : DriveExists(filename)    ? OpenFailure::kAccessDenied
                                          : OpenFailure::kNotFound;
    return file;
  }
  // Never a create that cuts (3Ch): an existing file is opened, and only a
  // missing one is made, by the call that never touches an existing file,
  // once the name is known to be no folder's. One made by another program in
  // between is opened after all. Both modes read as well as write: every
  // write is read back.
  DosRegisters opened = Open(filename, kReadWrite);
  if (opened.carry && ClassifyOpenError(opened.ax) == OpenFailure::kNotFound && form != NameForm::kEmpty &&
      IsFolder(filename, std::strlen(filename))) {
    *failure = OpenFailure::kAccessDenied;
    return file;
  }
  bool made = false;
  if (mode == OpenMode::kCreate && opened.carry && opened.ax == kFileNotFound && form == NameForm::kFile)
    opened = MakeMissing(filename, &made);
  if (opened.carry) {
    *failure = ClassifyOpenError(opened.ax);
    return file;
  }
  file.handle = opened.ax;
  layer = Layer{};
  layer.filename = filename;
  // A device (PRN, AUX, NUL) keeps no position; a file just made is none.
  // The clock device would take the record's first bytes for the date and
  // time: it is refused.
  file.kind = FileKind::kFile;
  if (made) return file;
  DosRegisters info = OnHandle(kGetDeviceInfo, file.handle);
  CallDos(info);
  layer.is_device = !info.carry && (info.dx & kIsDevice) != 0;
  layer.device_word = info.dx;
  if (layer.is_device && (info.dx & kClockDevice) != 0) {
    (void)CloseRecordFile(file);
    file.handle = -1;
    *failure = OpenFailure::kAccessDenied;
    return file;
  }
  file.kind = layer.is_device ? FileKind::kStream : FileKind::kFile;
  return file;
}

// SHARE's region locks, which every other program's reads and writes of
// those bytes obey. A lock that conflicts fails with a lock or sharing
// violation; with no SHARE loaded the call is an invalid function, and
// nobody can lock the file: the run writes as it would without locks.
LockResult LockRecordBytes(const RecordFile& file, FileOffset offset, FileOffset length) {
  const int handle = file.handle;
  if (layer.no_locks) return LockResult::kUnavailable;
  const auto start = static_cast<std::uint32_t>(offset);
  const std::uint32_t count = length == kUnbounded ? 0xFFFFFFFFU - start : static_cast<std::uint32_t>(length);
  const DosRegisters registers = OnRegion(kLockRegion, handle, start, count);
  if (!registers.carry) {
    if (layer.locked_count < static_cast<int>(sizeof layer.locked / sizeof layer.locked[0]))
      layer.locked[layer.locked_count++] = {start, count};
    return LockResult::kLocked;
  }
  if (registers.ax == kLockViolation || registers.ax == kSharingViolation) return LockResult::kHeld;
  layer.no_locks = registers.ax == kInvalidFunction;
  return LockResult::kUnavailable;
}

bool WriteRecordBytes(const RecordFile& file, FileOffset offset, const char* bytes, std::size_t count) {
  const int handle = file.handle;
  if (layer.failed) return false;
  const auto start = static_cast<std::uint16_t>(offset);
  const auto length = static_cast<std::uint16_t>(count);
  if (layer.is_device) {
    // A device takes the record as it is written, with no byte of it read
    // as a control character. The word's high byte is the device's own;
    // DOS takes only the low one.
    DosRegisters raw = OnHandle(kSetDeviceInfo, handle);
    raw.dx = static_cast<std::uint16_t>((layer.device_word & 0xFF) | kRawDevice);
    CallDos(raw);
    layer.failed = Transfer(kWriteFile, handle, bytes, length) != length;
    return !layer.failed;
  }
  // The record's bytes as the file holds them before the run changes any.
  if (!layer.image_read) {
    const int got = ReadRecord(handle, layer.image);
    layer.image_read = true;
    layer.ends_with_image = true;
    layer.failed = got < 0;
    layer.image_length = static_cast<std::uint16_t>(got < 0 ? 0 : got);
    layer.read_length = layer.image_length;
  }
  // Every write lies within the record, which is all the image holds.
  const auto end = static_cast<std::uint16_t>(start + length);
  layer.failed = layer.failed || offset < 0 ||
                 offset + static_cast<FileOffset>(count) > static_cast<FileOffset>(kRecordLength) ||
                 (end > layer.image_length && !RoomToGrow(layer.image_length, end));
  if (layer.failed) return false;
  std::memcpy(layer.image + start, bytes, length);
  // A seek straight to the field, never to the end and back (see above); a
  // field past the end of the file goes out with the zero bytes before it.
  const std::uint16_t from = start < layer.image_length ? start : layer.image_length;
  const auto out = static_cast<std::uint16_t>(start + length - from);
  layer.failed = !SeekTo(handle, from) || Transfer(kWriteFile, handle, layer.image + from, out) != out;
  if (layer.failed) return false;
  layer.written_any = true;
  if (end > layer.image_length) layer.image_length = end;
  return true;
}

// Cuts a file longer than `length` by a write of no bytes there; one no
// longer, as the read before the first write found it, is not touched (such
// a write past the end would lengthen it).
// Whether the drive made the cut (DOSBox's disk images make none) the
// read-back sees: the image ends at the cut.
bool CutRecordFile(const RecordFile& file, FileOffset length) {
  const int handle = file.handle;
  if (layer.failed) return false;
  const auto end = static_cast<std::uint16_t>(length);
  if (end < layer.image_length) layer.image_length = end;
  layer.ends_with_image = end == layer.image_length;
  if (layer.read_length <= end) return true;  // the read found the file's end there
  layer.failed = !SeekTo(handle, end) || Transfer(kWriteFile, handle, nullptr, 0) < 0;
  return !layer.failed;
}

bool CloseRecordFile(const RecordFile& file) {
  const int handle = file.handle;
  // DOS leaves what becomes of a region still locked at the close to SHARE.
  for (int i = 0; i < layer.locked_count; ++i)
    (void)OnRegion(kUnlockRegion, handle, layer.locked[i].offset, layer.locked[i].length);
  layer.locked_count = 0;
  DosRegisters registers = OnHandle(kCloseFile, handle);
  CallDos(registers);
  if (layer.failed || registers.carry) return false;
  return layer.is_device || !layer.written_any || ReadsBackAsWritten();
}

// DOS tells no file from another by what a handle is open on.
// DOS has no cheap way to tell which file standard output is.
FileIdentity IdentityOfOutput(std::FILE* /*out*/) { return {}; }
FileIdentity IdentityOfName(const RecordName& /*filename*/) { return {}; }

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
