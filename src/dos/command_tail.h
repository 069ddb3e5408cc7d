// The command line as DOS hands it over: one line of at most 127 bytes after
// the program's name, which the program splits into arguments itself.
#ifndef KALDOR_COMMAND_TAIL_H
#define KALDOR_COMMAND_TAIL_H

namespace kaldor {

/// The most bytes a command tail holds, and the most arguments it can give.
inline constexpr int kCommandTailLength = 127;
inline constexpr int kMostTailArguments = (kCommandTailLength + 1) / 2;
/// The most bytes of a tail that count; a tail of this many is full, and
/// may be a longer line cut by the shell.
inline constexpr int kFullTailLength = 126;
/// The room for a whole command line from CMDLINE, its zero byte included,
/// and the most arguments it can give.
inline constexpr int kCommandLineSize = 1024;
inline constexpr int kMostLineArguments = kCommandLineSize / 2;

/// Splits the zero-terminated `tail` in place into arguments by the quoting
/// rules of the Windows C runtime, so that a batch file means the same to
/// both builds: blanks and tabs separate arguments outside double quotes, a
/// quote is removed and starts or ends a quoted part, `\"` is a quote kept,
/// and backslashes count only before a quote (2n of them give n and a quote
/// that counts; 2n+1 give n and a quote kept). Inside quotes `""` is a quote
/// kept, and the quoted part goes on. Stores a pointer to each argument in
/// `argv`, at most `capacity`; returns how many there are.
int SplitCommandTail(char* tail, char** argv, int capacity);

/// The text of the command line, to be split into arguments, from the PSP's
/// `tail` (its count byte, then 127 bytes) and `line`, CMDLINE's value
/// (empty when there is none). The tail is its bytes up to its count or its
/// first carriage return, whichever comes first, and never more than
/// kFullTailLength bytes, ended in place with a zero byte. A full tail may be
/// a longer line that the shell cut, and no shell marks the cut: it is taken
/// whole only from a CMDLINE that goes on from it, and without one the
/// result is null (the run is refused, for a record with a value cut short
/// is worse than none).
char* CommandLineText(unsigned char* tail, char* line);

/// Some shells put a line too long for the tail, whole, in CMDLINE: the
/// program's name, then its tail. Returns where that tail starts in the
/// zero-terminated `line` when it begins with exactly the `length` bytes of
/// `tail`, and null when it does not (a CMDLINE left from another call).
char* TailOfCommandLine(char* line, const char* tail, int length);

}  // namespace kaldor

#endif  // KALDOR_COMMAND_TAIL_H
