// One run of the tool, from the command line to the exit status.
#ifndef KALDOR_RUN_H
#define KALDOR_RUN_H

#include <cstdio>

namespace kaldor {

enum ExitStatus : int {
  kDone = 0,         ///< the record file was written and closed
  kUsage = 1,        ///< the arguments do not come as filename, mode and whole pairs
  kBadMode = 2,      ///< the mode letter is neither C nor U
  kOpenFailed = 3,   ///< the record file could not be opened
  kBadField = 4,     ///< a field number has no field
  kWriteFailed = 5,  ///< a write to the record file or its close failed, or --help could not be shown
  kTooOld = 6,       ///< DOS only, ended by the start-up: a processor before the 386, or DOS before 3.0
};

/// Runs `kaldor filename mode field# data1 ...` on `argv`, upper-casing the
/// values in place; every message goes to `out`. Returns the exit status.
int Run(int argc, char** argv, std::FILE* out);

/// Refuses a DOS command line that fills the 126 bytes the shell hands over,
/// and so may have been cut there, with a message on `out`; returns kUsage.
int RefuseACutLine(std::FILE* out);

}  // namespace kaldor

#endif  // KALDOR_RUN_H
