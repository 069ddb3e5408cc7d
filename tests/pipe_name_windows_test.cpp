// Which names the Windows build takes for a pipe's before any open: the
// object manager's names that wine lacks are shown here, by the classifier.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "windows/pipe_name.h"

namespace kaldor {
namespace {

TEST(PipeName, EveryWayIntoThePipeDeviceAndNothingElse) {
  const struct {
    const wchar_t* name;
    bool pipe;
  } cases[] = {
      {L"\\\\.\\pipe\\x", true},
      {L"\\\\?\\GLOBALROOT\\Device\\Mup\\SERVER\\pipe\\x", true},
      {L"\\\\.\\GLOBALROOT\\Device\\Mup\\srv\\PIPE\\x", true},
      {L"\\\\?\\GLOBALROOT\\Device\\LanmanRedirector\\SERVER\\pipe\\x", true},
      {L"\\??\\GLOBALROOT\\Sessions\\0\\DosDevices\\00000000-000003e7\\Global\\pipe\\x", true},
      {L"\\\\?\\GLOBALROOT\\Sessions\\1\\DosDevices\\00000000-0001a2b3\\pipe\\x", true},
      {L"\\\\.\\GLOBALROOT\\Sessions\\0\\DosDevices\\00000000-000003e7\\GLOBALROOT\\Device\\NamedPipe\\x",
       true},
      // The redirectors' files, and folders of those names on a disk.
      {L"\\\\?\\GLOBALROOT\\Device\\Mup\\SERVER\\share\\pipe\\x", false},
      {L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\pipe\\x", false},
      {L"\\\\?\\GLOBALROOT\\Sessions\\0\\pipe\\x", false},
      {L"C:\\pipe\\x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPipeName(c.name), c.pipe) << std::wstring(c.name).c_str();
}

// A name that Windows cannot make a full path of is refused, never let
// through: here one longer than any path Windows has.
TEST(PipeName, ANameWithNoFullPathIsTakenForOne) {
  const std::wstring longest = L"C:\\" + std::wstring(40000, L'a');
  EXPECT_TRUE(IsPipeName(longest.c_str()));
  EXPECT_FALSE(IsPipeName(L"REC.DAT"));
}

}  // namespace
}  // namespace kaldor
