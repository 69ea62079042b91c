#pragma once

#include <array>

#include "machine/vga/dac.h"

namespace machine {

// The DAC contents the BIOS loads on a mode set: 256 entries for mode 13h (16 colours,
// 16 greys, nine hue rings, black), the EGA 64-colour set for text modes.
std::array<Dac::Entry, 256> DefaultPalette256();
std::array<Dac::Entry, 64> DefaultPaletteEga64();

}  // namespace machine
