// INT 21h itself. DOS keeps DS, SS, SP and BP, and every register it does not
// answer in; it changes only the low 16 bits of those it does. A resident
// program on the way may not keep the high halves, so EBP, which the
// compiler may hold an address in, is saved around the call whole.
#include "dos/services.h"

namespace kaldor {

void CallDos(DosRegisters& registers) {
  std::uint16_t dx = registers.dx;
  if (registers.ds_dx != nullptr) {
    // DS is the program's one segment, so an address in it is its offset.
    dx = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(registers.ds_dx));
  }
  std::uint16_t di = registers.di;
  if (registers.es_di != nullptr)
    di = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(registers.es_di));
  std::uint8_t carry = 0;
  asm volatile("pushl %%ebp\n\tint $0x21\n\tpopl %%ebp\n\tsetc %[carry]"
               : "+a"(registers.ax), "+b"(registers.bx), "+c"(registers.cx), "+d"(dx), "+S"(registers.si),
                 "+D"(di), [carry] "=qm"(carry)
               :
               : "memory", "cc");
  registers.dx = dx;
  registers.di = di;
  registers.carry = carry != 0;
}

std::uint16_t DataSegment() {
  std::uint16_t segment = 0;
  asm("movw %%ds, %[segment]" : [segment] "=r"(segment));
  return segment;
}

}  // namespace kaldor
