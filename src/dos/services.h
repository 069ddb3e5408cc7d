// DOS's own services, reached through INT 21h. The real call is made only in
// the DOS program; the tests on other systems put a stand-in in its place.
#ifndef KALDOR_DOS_SERVICES_H
#define KALDOR_DOS_SERVICES_H

#include <cstdint>

namespace kaldor {

/// The registers of one INT 21h call, in and out. `ds_dx` is the name or
/// buffer that DS:DX points at (on DOS, DX is its offset in the program's one
/// segment, which ES holds too); when it is null, `dx` goes in as it is.
/// A caller sets every register that its function reads: the others go in
/// as they are, unset, as zeroing them all costs the program bytes at every
/// call and DOS reads none of them.
struct DosRegisters {
  std::uint16_t ax;
  std::uint16_t bx;
  std::uint16_t cx;
  std::uint16_t dx;
  std::uint16_t si;
  std::uint16_t di;
  const void* ds_dx = nullptr;
  void* es_di = nullptr;  ///< the buffer that ES:DI points at; when null, `di` goes in as it is
  bool carry;             ///< set by DOS when the call failed; then AX holds DOS's error code
};

/// Calls INT 21h with `registers` and puts back what DOS returned.
void CallDos(DosRegisters& registers);

/// The program's one segment, which DS holds: with an offset, the far
/// address that a block handed to DOS gives for a buffer.
std::uint16_t DataSegment();

}  // namespace kaldor

#endif  // KALDOR_DOS_SERVICES_H
