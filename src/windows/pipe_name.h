// Which names reach the named-pipe device on Windows. Opening a pipe's name
// connects to its server, which would see a client come and go, so an update
// knows a pipe by its name alone, before any open.
#ifndef KALDOR_WINDOWS_PIPE_NAME_H
#define KALDOR_WINDOWS_PIPE_NAME_H

namespace kaldor {

/// Whether `name`, as an open would read it, may reach the named-pipe
/// device: true for every spelling of a pipe's name, and for a name that
/// Windows cannot turn into a full path (the test fails closed).
bool IsPipeName(const wchar_t* name);

}  // namespace kaldor

#endif  // KALDOR_WINDOWS_PIPE_NAME_H
