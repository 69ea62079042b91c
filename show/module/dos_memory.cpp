#include "show/module/dos_memory.h"

#include <cassert>

namespace show {

std::expected<std::uint16_t, DosError> DosAllocate(machine::Cpu& cpu, std::uint16_t paragraphs) {
  machine::Registers regs;
  regs.ax = 0x4800;
  regs.bx = paragraphs;
  cpu.Int(0x21, regs);
  if (regs.carry) return std::unexpected(DosError{regs.ax});
  return regs.ax;
}

std::expected<void, DosError> DosFree(machine::Cpu& cpu, std::uint16_t segment) {
  machine::Registers regs;
  regs.ax = 0x4900;
  regs.es = segment;
  cpu.Int(0x21, regs);
  if (regs.carry) return std::unexpected(DosError{regs.ax});
  return {};
}

std::span<const std::uint8_t, 0x10000> ConventionalSegment(machine::Memory& memory,
                                                           std::uint16_t segment) {
  const std::uint32_t base = std::uint32_t{segment} << 4;
  assert(base + 0x10000 <= machine::Memory::kVideoBegin);
  return memory.Ram().subspan(base).first<0x10000>();
}

}  // namespace show
