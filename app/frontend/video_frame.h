#pragma once

#include <cstdint>
#include <vector>

#include "machine/vga/frame.h"

namespace app {

// Every frame of a video has one size: the VGA's 640 × 400 of its 256-colour modes, shown at
// 4:3 (each pixel 5/6 as wide as tall). Text-mode frames (720 wide) are narrowed to 640 by
// dropping every ninth column: the ninth dot of a character cell.
inline constexpr int kVideoWidth = 640;
inline constexpr int kVideoHeight = 400;

// The frame as packed RGB bytes at kVideoWidth × kVideoHeight.
void ToVideoRgb(const machine::Frame& frame, std::vector<std::uint8_t>& rgb);

}  // namespace app
