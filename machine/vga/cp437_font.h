#pragma once

#include <array>
#include <cstdint>

namespace machine {

// The VGA BIOS text font: 256 glyphs of code page 437, 8 x 16 dots, 16 bytes per glyph
// (top row first, bit 7 leftmost).
extern const std::array<std::uint8_t, 256 * 16> kCp437Font8x16;

}  // namespace machine
