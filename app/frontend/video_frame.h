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

// The frame as planar YUV 4:2:0 at kVideoWidth × kVideoHeight (BT.601, limited range, as
// video players assume for a picture of this size): the Y plane, then U and V at half size.
// Converted here, so that the encoder gets its own format and the pipe half the bytes.
void ToVideoYuv420(const machine::Frame& frame, std::vector<std::uint8_t>& yuv);

inline constexpr std::size_t kVideoFrameBytes =
    static_cast<std::size_t>(kVideoWidth) * kVideoHeight * 3 / 2;

}  // namespace app
