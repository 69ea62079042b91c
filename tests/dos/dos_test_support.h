#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "machine/machine.h"

namespace machine::testing_support {

// int 21h with the given registers; returns them as DOS left them.
inline Registers Dos(Cpu& cpu, Registers regs) {
  cpu.Int(0x21, regs);
  return regs;
}

inline Registers Function(std::uint8_t ah, std::uint8_t al = 0) {
  Registers regs;
  regs.ax = static_cast<std::uint16_t>((ah << 8) | al);
  return regs;
}

// Bytes placed at segment:offset.
inline void Poke(Memory& memory, std::uint16_t segment, std::uint16_t offset,
                 std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    memory.Write8(FarPtr{static_cast<std::uint16_t>(offset + i), segment},
                  static_cast<std::uint8_t>(bytes[i]));
  }
}

inline std::string Peek(Memory& memory, std::uint32_t linear, std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i)
    bytes.push_back(static_cast<char>(memory.Read8(linear + static_cast<std::uint32_t>(i))));
  return bytes;
}

struct Mcb {
  char signature;
  std::uint16_t owner;
  std::uint16_t paragraphs;
};

// The memory control block in front of the block at `segment`.
inline Mcb McbOf(Memory& memory, std::uint16_t segment) {
  std::uint32_t at = std::uint32_t{static_cast<std::uint16_t>(segment - 1)} << 4;
  return {static_cast<char>(memory.Read8(at)), memory.Read16(at + 1), memory.Read16(at + 3)};
}

}  // namespace machine::testing_support
