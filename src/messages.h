// Every text the tool prints, each once: the one-line messages, the usage
// text and the help. The tests take the texts from here, and a doc test
// finds each message where the guides and the manual quote it.
#ifndef KALDOR_MESSAGES_H
#define KALDOR_MESSAGES_H

#include <cstddef>
#include <string_view>

#include "too_old.h"

namespace kaldor {

/// The one-line messages, by what they tell.
enum class Message {
  kBadMode,         ///< the mode letter is neither C nor U
  kNoSuchFile,      ///< the file, or a folder on its path, is missing
  kAccessDenied,    ///< the system or another program's lock refused the file
  kProblemOpening,  ///< any other failed open
  kBadField,        ///< a field number names no field
  kProblemWriting,  ///< a write, the cut or the close failed
  kLineTooLong,     ///< DOS: a command line that may have been cut
  kTooOld,          ///< DOS: a processor before the 386, or DOS before 3.0 (printed by the start-up)
};

/// Where a message takes the name, the argument or the letter it tells of.
inline constexpr char kPlaceholder = '@';

/// The messages, one a line, by Message. Each begins with a line feed and
/// ends without one, as on DOS, where the tool began.
inline constexpr std::string_view kMessages[] = {
    "\nIncorrect mode value.  Mode must be C or U, not @.",
    "\nFile @ does not exist.",
    "\nAccess has been denied to file @.",
    "\nProblem opening file.  Terminating.",
    "\nIncorrect field number.  Field must be 1 to 16, not @.",
    "\nProblem writing file @.  Terminating.",
    "\nCommand line too long.  DOS may have cut it at 126 bytes.",
    "\n" KALDOR_TOO_OLD_TEXT,  // NOLINT(bugprone-suspicious-missing-comma): one text, the start-up's
};

constexpr std::string_view MessageText(Message message) { return kMessages[static_cast<int>(message)]; }

// Every line is filled with blanks to the length the batch jobs that read this
// text have always seen. Each line ends with a line feed.
inline constexpr std::string_view kUsageLines[] = {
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

/// The argument echo's line for each argument after the usage text: its
/// number, then its text as given.
inline constexpr std::string_view kArgumentLine = "Argument @ = @";

// `kaldor --help`: enough to work from without the manual, in 24 lines of
// at most 79 columns, a DOS screen, with the program named as the system
// spells it. Between its two parts goes the grid of the fields, made from
// the field table.
#if defined(KALDOR_DOS)
#define KALDOR_NAME "KALDOR"
#else
#define KALDOR_NAME "kaldor"
#endif
// The lines that only one system's help has, named so that every build can
// show them (the tests hold the guides to every system's help).
#define KALDOR_HELP_USAGE_ON_DOS \
  "  1  wrong arguments, shown with the usage text; or a line DOS may have cut\n"
#define KALDOR_HELP_TOO_OLD_ON_DOS "  6  the PC is older than a 386, or DOS older than 3.0\n"
#define KALDOR_HELP_MANUAL_ON_DOS \
  "The manual is KALDOR.TXT: beside KALDOR.EXE, or in FreeDOS's DOC\\KALDOR.\n"
#define KALDOR_HELP_MANUAL_ON_WINDOWS "The manual, kaldor.txt, is beside kaldor.exe.\n"
inline constexpr std::string_view kHelpOnDos =
    KALDOR_HELP_USAGE_ON_DOS KALDOR_HELP_TOO_OLD_ON_DOS KALDOR_HELP_MANUAL_ON_DOS;
inline constexpr std::string_view kManualOnWindows = KALDOR_HELP_MANUAL_ON_WINDOWS;
inline constexpr std::string_view kHelp =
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
    "field offset width  field offset width  field offset width  field offset width\n";
inline constexpr std::string_view kHelpEnd =
    "Exit status:\n"
    "  0  done: the record was written, or --help or --version answered\n"
#if defined(KALDOR_DOS)
    KALDOR_HELP_USAGE_ON_DOS
#else
    "  1  wrong arguments: the usage text and the arguments are shown\n"
#endif
    "  2  the mode is neither C nor U\n"
    "  3  the file is missing, refused, held by another program, or not opened\n"
    "  4  a field number is not 1 to 16; nothing was written\n"
    "  5  a write failed (a full disk), or this help could not be shown\n"
#if defined(KALDOR_DOS)
    KALDOR_HELP_TOO_OLD_ON_DOS KALDOR_HELP_MANUAL_ON_DOS;
#elif defined(_WIN32)
    KALDOR_HELP_MANUAL_ON_WINDOWS;
#else
    "The manual: man kaldor\n";
#endif
static_assert(kHelp.find(kPlaceholder) == std::string_view::npos &&
              kHelpEnd.find(kPlaceholder) == std::string_view::npos);
#undef KALDOR_NAME
#undef KALDOR_HELP_USAGE_ON_DOS
#undef KALDOR_HELP_TOO_OLD_ON_DOS
#undef KALDOR_HELP_MANUAL_ON_DOS
#undef KALDOR_HELP_MANUAL_ON_WINDOWS

}  // namespace kaldor

#endif  // KALDOR_MESSAGES_H
