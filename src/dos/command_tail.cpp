#include "dos/command_tail.h"

namespace kaldor {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

char* PutBackslashes(char* out, int count) {
  for (; count > 0; --count) *out++ = '\\';
  return out;
}

// Reads one argument from `*in` into `out`, up to the separator or the end
// that follows it, where `*in` is left; returns the end of what it wrote.
char* ReadArgument(const char** in, char* out) {
  const char* p = *in;
  bool quoted = false;
  for (;;) {
    int backslashes = 0;
    for (; *p == '\\'; ++p) ++backslashes;
    if (*p != '"') {
      out = PutBackslashes(out, backslashes);
      if (*p == '\0' || (!quoted && IsSeparator(*p))) break;
      *out++ = *p++;
      continue;
    }
    out = PutBackslashes(out, backslashes / 2);
    ++p;
    if (backslashes % 2 == 1) {
      *out++ = '"';
    } else if (quoted && *p == '"') {
      *out++ = '"';
      ++p;
    } else {
      quoted = !quoted;
    }
  }
  *in = p;
  return out;
}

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
    out = ReadArgument(&in, out);
    const bool last = *in == '\0';
    *out++ = '\0';
    if (last) return count;
    ++in;
  }
}

char* CommandLineText(unsigned char* tail, char* line) {
  char* text = reinterpret_cast<char*>(tail + 1);
  int length = 0;
  while (length < tail[0] && length < kFullTailLength && text[length] != '\r') ++length;
  text[length] = '\0';
  if (length < kFullTailLength) return text;
  return TailOfCommandLine(line, text, length);
}

char* TailOfCommandLine(char* line, const char* tail, int length) {
  char* rest = line;
  while (IsSeparator(*rest)) ++rest;
  while (*rest != '\0' && !IsSeparator(*rest)) ++rest;
  for (int i = 0; i < length; ++i) {
    if (rest[i] != tail[i]) return nullptr;  // a line's zero byte ends the match too
  }
  return rest;
}

}  // namespace kaldor
