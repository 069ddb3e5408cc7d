// The DOS program's small C runtime: only what kaldor calls, each piece
// promising no more than that. No locale, no heap, no floating point, no
// signals, no file streams but standard output. Built for DOS only, without
// the C library's headers: the names are the C library's, so that the
// shared code calls them as it does everywhere else.
#include <cstddef>
#include <cstdint>

#include "dos/command_tail.h"
#include "dos/services.h"

using std::size_t;

// Standard output: DOS handle 1, so that > and >> redirect it. A line feed
// goes out as carriage return and line feed, and no other byte is changed.
struct DosStream {
  char* buffer;
  size_t size;
  size_t count;
  bool failed;  ///< a write of DOS's failed or wrote fewer bytes than asked
};

namespace {

constexpr std::uint16_t kWriteFile = 0x4000;
constexpr std::uint16_t kStandardOutput = 1;

DosStream standard_output = {nullptr, 0, 0, false};

void WriteOut(DosStream* stream, const char* bytes, size_t count) {
  if (count == 0) return;
  kaldor::DosRegisters registers;
  registers.ax = kWriteFile;
  registers.bx = kStandardOutput;
  registers.cx = static_cast<std::uint16_t>(count);
  registers.ds_dx = bytes;
  kaldor::CallDos(registers);
  if (registers.carry || registers.ax != count) stream->failed = true;
}

void Flush(DosStream* stream) {
  WriteOut(stream, stream->buffer, stream->count);
  stream->count = 0;
}

// One byte into the buffer, or straight out when there is none.
void PutByte(DosStream* stream, char c) {
  if (stream->size == 0) {
    WriteOut(stream, &c, 1);
    return;
  }
  if (stream->count == stream->size) Flush(stream);
  stream->buffer[stream->count++] = c;
}

}  // namespace

extern "C" {

DosStream* stdout = &standard_output;  // NOLINT: the C library's name

/// Fully buffers `stream` in the `size` bytes at `buffer`, whatever `mode`.
int setvbuf(DosStream* stream, char* buffer, int /*mode*/, size_t size) {
  Flush(stream);
  stream->buffer = buffer;
  stream->size = buffer != nullptr ? size : 0;
  return 0;
}

size_t fwrite(const void* data, size_t size, size_t count, DosStream* stream) {
  const char* bytes = static_cast<const char*>(data);
  const size_t total = size * count;
  for (size_t i = 0; i < total; ++i) {
    if (bytes[i] == '\n') PutByte(stream, '\r');
    PutByte(stream, bytes[i]);
  }
  return stream->failed ? 0 : count;
}

/// Writes out what is buffered; EOF (-1) when any write so far failed.
int fflush(DosStream* stream) {
  Flush(stream);
  return stream->failed ? -1 : 0;
}

int ferror(DosStream* stream) { return stream->failed ? 1 : 0; }

// What the compiler and the shared code call for bytes: the processor's own
// string instructions, one instruction for all the bytes. The start-up
// leaves ES the program's segment and the direction flag clear, as they
// want.
void* memcpy(void* to, const void* from, size_t count) {
  void* out = to;
  size_t words = count / 4;
  count %= 4;
  asm volatile("rep movsl\n\tmov %[rest], %%ecx\n\trep movsb"
               : "+D"(out), "+S"(from), "+c"(words)
               : [rest] "r"(count)
               : "memory");
  return to;
}

void* memmove(void* to, const void* from, size_t count) {
  char* out = static_cast<char*>(to);
  const char* in = static_cast<const char*>(from);
  if (out <= in) return memcpy(to, from, count);
  while (count-- > 0) out[count] = in[count];
  return to;
}

void* memset(void* to, int value, size_t count) {
  void* out = to;
  size_t words = count / 4;
  count %= 4;
  const std::uint32_t four = static_cast<unsigned char>(value) * 0x01010101U;
  asm volatile("rep stosl\n\tmov %[rest], %%ecx\n\trep stosb"
               : "+D"(out), "+c"(words)
               : "a"(four), [rest] "r"(count)
               : "memory");
  return to;
}

int memcmp(const void* left, const void* right, size_t count) {
  const auto* a = static_cast<const unsigned char*>(left);
  const auto* b = static_cast<const unsigned char*>(right);
  // Four bytes at a time up to the first four that differ, then byte by byte.
  size_t words = count / 4;
  if (words > 0) {
    asm("repe cmpsl"
        : "+S"(a), "+D"(b), "+c"(words)
        : "m"(*static_cast<const char(*)[]>(left)), "m"(*static_cast<const char(*)[]>(right))
        : "cc");
    const bool differ = a[-4] != b[-4] || a[-3] != b[-3] || a[-2] != b[-2] || a[-1] != b[-1];
    if (differ) {
      a -= 4;
      b -= 4;
    }
    count = differ ? 4 : count % 4;
  }
  for (; count > 0; --count, ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
  }
  return 0;
}

void* memchr(const void* bytes, int value, size_t count) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  if (count == 0) return nullptr;
  asm("repne scasb" : "+D"(p), "+c"(count) : "a"(value), "m"(*static_cast<const char(*)[]>(bytes)) : "cc");
  return p[-1] == static_cast<unsigned char>(value) ? const_cast<unsigned char*>(p - 1) : nullptr;
}

size_t strlen(const char* text) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

char* strchr(const char* text, int value) {
  for (;; ++text) {
    if (*text == static_cast<char>(value)) return const_cast<char*>(text);
    if (*text == '\0') return nullptr;
  }
}

// The start-up's side: the command tail, copied from the PSP (its length
// byte, then its bytes), the value of CMDLINE from the environment (empty
// when there is none, or it is too long), and the argument list made of them.
unsigned char dos_command_tail[1 + kaldor::kCommandTailLength + 1];
char dos_command_line[kaldor::kCommandLineSize];
extern const std::uint16_t dos_command_line_size = sizeof dos_command_line;
char* dos_argv[1 + kaldor::kMostLineArguments + 1];

/// Splits the command line into `dos_argv`; returns the argument count, or
/// 0 (no argument 0 either) when the line may have been cut by the shell.
/// Argument 0 is the tool's name: DOS 3 gives the program's path only in the
/// environment's tail, and the tool never uses it.
int DosArguments() {
  static char name[] = "KALDOR";
  char* text = kaldor::CommandLineText(dos_command_tail, dos_command_line);
  if (text == nullptr) return 0;
  dos_argv[0] = name;
  const int count = kaldor::SplitCommandTail(text, dos_argv + 1, kaldor::kMostLineArguments);
  dos_argv[1 + count] = nullptr;
  return 1 + count;
}

/// Flushes standard output as the program ends; returns `status`.
int DosExitStatus(int status) {
  (void)fflush(stdout);
  return status;
}

}  // extern "C"
