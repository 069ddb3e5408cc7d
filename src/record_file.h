// The record file as the platform keeps it: opened once, locked where it
// will be written, written at absolute offsets as raw bytes (never
// translated), closed once. Every operation says whether it worked. Nothing
// here ever empties the file: a new record takes the old one's place in one
// write, and only then is an old tail cut off.
//
// Each platform's layer only reports what its system says of the file; the
// rules that follow from it are the run's (src/run.cpp): an update of a
// file that keeps no position is refused, such a file takes a new record in
// one write from offset 0 and no lock, and no message goes into the record
// file.
#ifndef KALDOR_RECORD_FILE_H
#define KALDOR_RECORD_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace kaldor {

enum class OpenMode {
  kCreate,  ///< created if missing, never cut when opened
  kUpdate,  ///< an existing file, keeping its length
};

/// Why an open failed, as the user is told it.
enum class OpenFailure {
  kNotFound,      ///< no such file, or a folder on the path is missing
  kAccessDenied,  ///< refused: permissions, a read-only file or file system, a busy file
  kOther,         ///< every other cause
};

/// What a file is, as the system says.
enum class FileKind {
  kUnknown,      ///< the system did not say (the name could not be looked at)
  kFile,         ///< a regular file: written at offsets, locked, cut
  kBlockDevice,  ///< a disk: written at offsets and locked, never cut
  kStream,       ///< a pipe, a FIFO, a terminal, another device: keeps no position
};

/// Which file a file is, where the system tells cheaply: two identities are
/// the same file when both are known and equal.
struct FileIdentity {
  bool known = false;
  bool terminal = false;    ///< a terminal: read by a person, never a record
  bool positioned = false;  ///< a regular file or a disk: what a record can be
  bool unseen = false;      ///< not known because the system refused to look (a folder not searchable)
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

inline bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

/// A byte offset or length in the record file. DOS's files end before 4 GiB,
/// and 64-bit arithmetic in real mode costs the program bytes it need not carry.
#if defined(KALDOR_DOS)
using FileOffset = std::int32_t;
#else
using FileOffset = std::int64_t;
#endif

/// The file a run opened: what the run needs of it, as the system said it.
struct RecordFile {
  int handle = -1;
  FileKind kind = FileKind::kUnknown;
  OpenMode mode = OpenMode::kUpdate;  ///< what it was opened for
  FileOffset size = -1;               ///< its length when opened; -1 where the open does not say
  FileIdentity identity;
};

/// The record file's name: its bytes, as the run prints them, and where the
/// system handed the command line over in UTF-16 (Windows), that text of it,
/// by which the layer opens it; null elsewhere.
struct RecordName {
  RecordName(const char* bytes, const wchar_t* wide = nullptr) : text(bytes), system(wide) {}  // NOLINT
  const char* text;
  const wchar_t* system;
};

/// What `filename` is, where the system tells without opening it: asked
/// before an update, so that a FIFO that a program waits on, a named pipe
/// whose server would see a client, or a device, is never opened for it.
/// kUnknown where the system cannot tell beforehand. `*identity` becomes
/// the file's identity where it is known.
FileKind LookAtRecordName(const RecordName& filename, FileIdentity* identity);

/// Opens `filename`, handed over as it stands, and says what was opened;
/// a handle of -1, with `*failure` saying why, when it could not be opened
/// (and its kind kStream where the system can tell that the name is of a
/// device that refused the open). Never waits: a FIFO with no reader fails
/// at once. Never makes a terminal the process's own.
RecordFile OpenRecordFile(const RecordName& filename, OpenMode mode, OpenFailure* failure);

/// What a lock on bytes of the record file found.
enum class LockResult {
  kLocked,       ///< the bytes are this run's until the file is closed
  kHeld,         ///< another program holds a lock on some of them
  kUnavailable,  ///< the file takes no lock (a file system without locks): write as ever
};

/// A `length` with no bound: from the offset to the end of the file, however
/// far the file grows.
inline constexpr FileOffset kUnbounded = 0;

/// Takes a write lock on `length` bytes at `offset` of a file that keeps a
/// position, without waiting. It lasts until the file is closed.
LockResult LockRecordBytes(const RecordFile& file, FileOffset offset, FileOffset length);

/// Writes all `count` bytes at `offset`; false when any of them did not go
/// out. A file that keeps no position takes them as one plain write, in
/// order (the run asks that only of a new record, from offset 0).
bool WriteRecordBytes(const RecordFile& file, FileOffset offset, const char* bytes, std::size_t count);

/// Cuts a regular file back to `length`. Asked only of one that is longer,
/// or whose open did not say how long it is (DOS, where the read before the
/// first write found it: a shorter one is left as it is). False when the cut
/// fails.
bool CutRecordFile(const RecordFile& file, FileOffset length);

/// Closes the file; false when the close reports an error (such as a write
/// that failed only on its way to the disk).
bool CloseRecordFile(const RecordFile& file);

/// The identity of what `out` writes into, and of what `filename` names now,
/// where the system tells cheaply; not known elsewhere. Asked only before a
/// failure's message.
FileIdentity IdentityOfOutput(std::FILE* out);
FileIdentity IdentityOfName(const RecordName& filename);

/// The user's reading of the error number of a failed open.
OpenFailure ClassifyOpenError(int error_number);

}  // namespace kaldor

#endif  // KALDOR_RECORD_FILE_H
