// The record file as the platform keeps it: opened once, locked where it
// will be written, written at absolute offsets as raw bytes (never
// translated), closed once. Every operation says whether it worked. Nothing
// here ever empties the file: a new record takes the old one's place in one
// write, and only then is an old tail cut off.
#ifndef KALDOR_RECORD_FILE_H
#define KALDOR_RECORD_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace kaldor {

enum class OpenMode {
  kCreate,  ///< write only; created if missing, never cut when opened
  kUpdate,  ///< read and write an existing file, keeping its length
};

/// Why an open failed, as the user is told it.
enum class OpenFailure {
  kNotFound,      ///< no such file, or a folder on the path is missing
  kAccessDenied,  ///< refused: permissions, a read-only file or file system, a busy file
  kOther,         ///< every other cause
  kNoPosition,    ///< an update of a file that keeps no position: nowhere to write a field at
};

/// Opens `filename`, handed over as it stands; returns a handle, or -1 with
/// `*failure` saying why. Never waits: a FIFO with no reader fails at once.
/// An update of a file that keeps no position (a pipe, a FIFO, a terminal,
/// the null device; on Windows a named pipe or the console; on DOS a device)
/// is refused with kNoPosition without opening it where the system can tell
/// beforehand, so that no program waiting on its other end is let go. Never
/// makes a terminal the process's own.
int OpenRecordFile(const char* filename, OpenMode mode, OpenFailure* failure);

/// What a lock on bytes of the record file found.
enum class LockResult {
  kLocked,       ///< the bytes are this run's until the file is closed
  kHeld,         ///< another program holds a lock on some of them
  kUnavailable,  ///< the file takes no lock (a file system without locks, a device): write as ever
};

/// A `length` with no bound: from the offset to the end of the file, however
/// far the file grows.
inline constexpr std::int64_t kUnbounded = 0;

/// Takes a write lock on `length` bytes at `offset`, without waiting. It
/// lasts until the file is closed. Only a file that keeps a position is
/// locked: a pipe or a device gives kUnavailable without a lock asked for,
/// since two programs writing into it are no conflict a lock could settle.
LockResult LockRecordBytes(int handle, std::int64_t offset, std::int64_t length);

/// Writes all `count` bytes at `offset`; false when any of them did not go out.
/// A file that keeps no position (a pipe, a FIFO, a terminal, the console, a
/// DOS device) takes the bytes at offset 0 of a file opened for create as one
/// plain write, in order; every other write to it fails, writing nothing.
bool WriteRecordBytes(int handle, std::int64_t offset, const char* bytes, std::size_t count);

/// Cuts a regular file longer than `length` back to `length`; a shorter
/// file, a FIFO and a device stay as they are. False when the file's size
/// cannot be read or the cut fails.
bool CutRecordFile(int handle, std::int64_t length);

/// Closes the file; false when the close reports an error (such as a write
/// that failed only on its way to the disk).
bool CloseRecordFile(int handle);

/// Whether `out` writes into the record file, when that is not a terminal:
/// the file the run opened or looked at and refused, or the file that
/// `filename` (may be null) names now. A message there would land in the
/// record, or in the stream of records a pipe's reader takes. False wherever
/// the system cannot tell cheaply. Asked only before a failure's message.
bool WritesIntoRecordFile(std::FILE* out, const char* filename);

/// The user's reading of the error number of a failed open.
OpenFailure ClassifyOpenError(int error_number);

}  // namespace kaldor

#endif  // KALDOR_RECORD_FILE_H
