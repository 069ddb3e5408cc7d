// What the ELF program headers of the program under test say of it.
#ifndef KALDOR_TESTS_PROGRAM_HEADERS_H
#define KALDOR_TESTS_PROGRAM_HEADERS_H

#include <elf.h>

#include <cstdint>
#include <fstream>

#include "child_process.h"

namespace kaldor::testing {

/// The ELF file header of the program under test; all zero when it cannot
/// be read.
inline Elf64_Ehdr ProgramFileHeader() {
  std::ifstream program(KaldorProgram(), std::ios::binary);
  Elf64_Ehdr header{};
  if (!program.read(reinterpret_cast<char*>(&header), sizeof header)) return Elf64_Ehdr{};
  return header;
}

/// Whether the program under test runs with no dynamic loader: one that has
/// one needs descriptors, address space and system calls of its own to load
/// its libraries.
inline bool ProgramIsStatic() {
  std::ifstream program(KaldorProgram(), std::ios::binary);
  const Elf64_Ehdr header = ProgramFileHeader();
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    program.seekg(
        static_cast<std::streamoff>(header.e_phoff + static_cast<std::uint64_t>(i) * header.e_phentsize));
    if (!program.read(reinterpret_cast<char*>(&segment), sizeof segment)) return false;
    if (segment.p_type == PT_INTERP) return false;
  }
  return header.e_phnum > 0;
}

}  // namespace kaldor::testing

#endif  // KALDOR_TESTS_PROGRAM_HEADERS_H
