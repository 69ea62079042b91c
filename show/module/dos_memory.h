#pragma once

#include <cstdint>
#include <expected>

#include "machine/cpu.h"
#include "show/module/file_ops.h"

namespace show {

// DOS memory blocks (int 21h functions 48h and 49h).
std::expected<std::uint16_t, DosError> DosAllocate(machine::Cpu& cpu, std::uint16_t paragraphs);
std::expected<void, DosError> DosFree(machine::Cpu& cpu, std::uint16_t segment);

}  // namespace show
