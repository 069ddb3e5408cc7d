// lock_holder.exe FILE read|write OFFSET LENGTH: another program that shares
// the record file. It holds a LockFileEx lock on LENGTH bytes of FILE at
// OFFSET (0: to the end and beyond), shared for read or exclusive for write,
// says "holding" once it does, and lets go when its standard input ends.
// Exit status 0 when it held the lock, 1 when it could not take it.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) return 2;
  const HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool exclusive = std::wcscmp(argv[2], L"write") == 0;
  const std::uint64_t offset = std::wcstoull(argv[3], nullptr, 10);
  std::uint64_t length = std::wcstoull(argv[4], nullptr, 10);
  if (length == 0) length = ~std::uint64_t{0};
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  const bool held = file != INVALID_HANDLE_VALUE &&
                    LockFileEx(file, (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | LOCKFILE_FAIL_IMMEDIATELY, 0,
                               static_cast<DWORD>(length), static_cast<DWORD>(length >> 32), &at);
  std::fputs(held ? "holding\n" : "failed\n", stdout);
  std::fflush(stdout);
  while (std::fgetc(stdin) != EOF) {
  }
  return held ? 0 : 1;
}
