#pragma once

#include <cstdint>
#include <vector>

#include "app/frontend/picture_size.h"
#include "machine/vga/frame.h"

namespace app {

// The layout of the raw frames an encoder reads from its pipe.
enum class VideoPixelFormat {
  kBgr0,    // the pictures' own 0x00RRGGBB words, little-endian: lossless
  kYuv420,  // planar Y, then U and V at half the width and height
  kYuv444,  // planar Y, U and V at full size
};

// The RGB to YUV matrix, limited range (16..235): BT.601 is what players assume for standard
// definition, BT.709 for 720 lines and more. The video is tagged with it as well.
enum class ColourMatrix { kBt601, kBt709 };

struct VideoPixels {
  VideoPixelFormat format = VideoPixelFormat::kYuv420;
  ColourMatrix matrix = ColourMatrix::kBt601;
};

// ffmpeg's name for the format ("bgr0", "yuv420p", "yuv444p").
const char* FfmpegPixelFormat(VideoPixelFormat format);

// The bytes of one frame of `size` (even sizes for kYuv420).
std::size_t VideoFrameBytes(VideoPixelFormat format, PictureSize size);

// `picture` (pixels 0x00RRGGBB) in the encoder's layout. Converted here, so that the encoder
// gets its own format and the pipe carries fewer bytes.
void ToVideoPixels(const machine::Frame& picture, VideoPixels pixels,
                   std::vector<std::uint8_t>& out);

}  // namespace app
