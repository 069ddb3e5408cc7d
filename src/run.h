// One run of the tool, from the command line to the exit status.
#ifndef KALDOR_RUN_H
#define KALDOR_RUN_H

#include <cstdio>

#include "too_old.h"

namespace kaldor {

enum ExitStatus : int {
  kDone = 0,         ///< the record file was written and closed
  kUsage = 1,        ///< the arguments do not come as filename, mode and whole pairs
  kBadMode = 2,      ///< the mode letter is neither C nor U
  kOpenFailed = 3,   ///< the record file could not be opened
  kBadField = 4,     ///< a field number has no field
  kWriteFailed = 5,  ///< a write to the record file or its close failed, or --help could not be shown
  kTooOld = KALDOR_TOO_OLD_STATUS,  ///< DOS only, ended by the start-up: a processor before the 386, or DOS
                                    ///< before 3.0
};

/// Runs `kaldor filename mode field# data1 ...` on `argv`, upper-casing the
/// values in place; every message goes to `out`. `wide_argv`, where the
/// system handed the command line over in UTF-16, is that text of the same
/// arguments, by which the file is opened. Returns the exit status.
int Run(int argc, char** argv, std::FILE* out, wchar_t** wide_argv = nullptr);

/// Refuses a DOS command line that fills the 126 bytes the shell hands over,
/// and so may have been cut there, with a message on `out`; returns kUsage.
int RefuseACutLine(std::FILE* out);

}  // namespace kaldor

#endif  // KALDOR_RUN_H
