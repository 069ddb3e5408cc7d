// What the ELF program headers of the program under test say of it.
#ifndef KALDOR_TESTS_PROGRAM_HEADERS_H
#define KALDOR_TESTS_PROGRAM_HEADERS_H

#include <elf.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "child_process.h"

namespace kaldor::testing {

/// What the ELF headers of the program under test say: its type (ET_DYN
/// for a position-independent one), how many program headers it has, and
/// whether one of them names a dynamic loader. The headers are read by the
/// file's own class, 32 or 64 bits, and byte order.
struct ProgramHeaders {
  int type = 0;
  int count = 0;
  bool interpreter = false;
};

template <typename FileHeader, typename SegmentHeader>
ProgramHeaders ReadProgramHeaders(std::ifstream& program) {
  ProgramHeaders found;
  FileHeader header{};
  program.seekg(0);
  if (!program.read(reinterpret_cast<char*>(&header), sizeof header)) return found;
  const bool swapped = (header.e_ident[EI_DATA] == ELFDATA2MSB) != (std::endian::native == std::endian::big);
  const auto host = [swapped](auto value) {
    if (!swapped) return value;
    decltype(value) flipped = 0;
    for (std::size_t i = 0; i < sizeof value; ++i)
      flipped = static_cast<decltype(value)>(flipped << 8 | (value >> (8 * i) & 0xFF));
    return flipped;
  };
  found.type = host(header.e_type);
  found.count = host(header.e_phnum);
  for (int i = 0; i < found.count; ++i) {
    SegmentHeader segment{};
    program.seekg(static_cast<std::streamoff>(host(header.e_phoff) +
                                              static_cast<std::uint64_t>(i) * host(header.e_phentsize)));
    if (!program.read(reinterpret_cast<char*>(&segment), sizeof segment)) return {};
    if (host(segment.p_type) == PT_INTERP) found.interpreter = true;
  }
  return found;
}

inline ProgramHeaders ReadProgramHeaders() {
  std::ifstream program(KaldorProgram(), std::ios::binary);
  unsigned char ident[EI_NIDENT] = {};
  if (!program.read(reinterpret_cast<char*>(ident), sizeof ident)) return {};
  if (ident[EI_CLASS] == ELFCLASS32) return ReadProgramHeaders<Elf32_Ehdr, Elf32_Phdr>(program);
  return ReadProgramHeaders<Elf64_Ehdr, Elf64_Phdr>(program);
}

/// Whether the program under test runs with no dynamic loader: one that has
/// one needs descriptors, address space and system calls of its own to load
/// its libraries.
inline bool ProgramIsStatic() {
  const ProgramHeaders headers = ReadProgramHeaders();
  return headers.count > 0 && !headers.interpreter;
}

}  // namespace kaldor::testing

#endif  // KALDOR_TESTS_PROGRAM_HEADERS_H
