#pragma once

#include <array>
#include <cstdint>

#include "machine/vga/scan_out.h"

namespace machine::scan_out {

// The colour of each of the 16 attribute values: colour plane enable, the attribute
// palette, the colour select bits, the pel mask and the DAC, in that order.
std::array<std::uint32_t, 16> AttributeColours(const VgaRegisters& regs, const Dac& dac);

// 256-colour shift mode: each character clock gives four pixels (planes 0..3), two dots each.
void Graphics256(const VgaRegisters& regs, const VideoMemory& memory, const Dac& dac,
                 const DisplayLatches& latches, Frame& frame);
// 16-colour planar graphics: each character clock gives eight one-dot pixels.
void GraphicsPlanar(const VgaRegisters& regs, const VideoMemory& memory, const Dac& dac,
                    const DisplayLatches& latches, Frame& frame);
// Alphanumeric mode: character in plane 0, attribute in plane 1, font in plane 2.
void Text(const VgaRegisters& regs, const VideoMemory& memory, const Dac& dac,
          const DisplayLatches& latches, BlinkPhase blink, Frame& frame);

}  // namespace machine::scan_out
