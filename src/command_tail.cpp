#include "command_tail.h"

namespace kaldor {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

}  // namespace

int SplitCommandTail(char* tail, char** argv, int capacity) {
  // An argument never grows as it is read, so it is written back over the
  // bytes it was read from: `out` never passes `in`.
  const char* in = tail;
  char* out = tail;
  int count = 0;
  for (;;) {
    while (IsSeparator(*in)) ++in;
    if (*in == '\0' || count == capacity) return count;
    argv[count++] = out;
    bool quoted = false;
    for (;;) {
      int backslashes = 0;
      while (*in == '\\') {
        ++in;
        ++backslashes;
      }
      if (*in == '"') {
        for (int i = 0; i < backslashes / 2; ++i) *out++ = '\\';
        ++in;
        if (backslashes % 2 == 1) {
          *out++ = '"';
        } else if (quoted && *in == '"') {
          *out++ = '"';
          ++in;
        } else {
          quoted = !quoted;
        }
        continue;
      }
      for (int i = 0; i < backslashes; ++i) *out++ = '\\';
      if (*in == '\0' || (!quoted && IsSeparator(*in))) break;
      *out++ = *in++;
    }
    const bool last = *in == '\0';
    *out++ = '\0';
    if (last) return count;
    ++in;
  }
}

}  // namespace kaldor
