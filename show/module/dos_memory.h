#pragma once

#include <cstdint>
#include <expected>
#include <span>

#include "machine/cpu.h"
#include "show/module/file_ops.h"

namespace show {

// DOS memory blocks (int 21h functions 48h and 49h).
std::expected<std::uint16_t, DosError> DosAllocate(machine::Cpu& cpu, std::uint16_t paragraphs);
std::expected<void, DosError> DosFree(machine::Cpu& cpu, std::uint16_t segment);

// The 64 KB of a block from segment:0, read as the CPU reads conventional memory. Only for a
// block below the video aperture (every DOS block is), where no device answers.
std::span<const std::uint8_t, 0x10000> ConventionalSegment(machine::Memory& memory,
                                                           std::uint16_t segment);

}  // namespace show
