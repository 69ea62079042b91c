#include "app/frontend/video_frame.h"

#include <algorithm>
#include <array>

namespace app {
namespace {

std::uint8_t Luma(int r, int g, int b) {
  return static_cast<std::uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}
// From the sums of red, green and blue over a 2 × 2 block.
std::uint8_t ChromaBlue(int r4, int g4, int b4) {
  return static_cast<std::uint8_t>(((-38 * r4 - 74 * g4 + 112 * b4 + 512) >> 10) + 128);
}
std::uint8_t ChromaRed(int r4, int g4, int b4) {
  return static_cast<std::uint8_t>(((112 * r4 - 94 * g4 - 18 * b4 + 512) >> 10) + 128);
}

}  // namespace

void ToVideoYuv420(const machine::Frame& frame, std::vector<std::uint8_t>& yuv) {
  yuv.assign(kVideoFrameBytes, 0);
  std::uint8_t* luma = yuv.data();
  std::uint8_t* blue = luma + kVideoWidth * kVideoHeight;
  std::uint8_t* red = blue + kVideoWidth * kVideoHeight / 4;
  if (frame.width <= 0 || frame.height <= 0) {
    std::fill(blue, yuv.data() + yuv.size(), std::uint8_t{128});
    std::fill(luma, blue, std::uint8_t{16});
    return;
  }
  // Which source column each video column shows.
  std::array<int, kVideoWidth> columns{};
  for (int x = 0; x < kVideoWidth; ++x) columns[x] = x * frame.width / kVideoWidth;
  const bool same_width = frame.width == kVideoWidth;
  for (int y = 0; y < kVideoHeight; y += 2) {
    const std::uint32_t* rows[2];
    for (int i = 0; i < 2; ++i) {
      int source_y = (y + i) * frame.height / kVideoHeight;
      rows[i] = frame.pixels.data() + static_cast<std::size_t>(source_y) * frame.width;
    }
    // The 200-row modes show every row on two scan lines: convert such a pair once.
    const bool pair = std::equal(rows[0], rows[0] + frame.width, rows[1]);
    std::uint8_t* luma_row = luma + static_cast<std::size_t>(y) * kVideoWidth;
    std::size_t chroma_at = static_cast<std::size_t>(y / 2) * (kVideoWidth / 2);
    for (int x = 0; x < kVideoWidth; x += 2) {
      int r4 = 0, g4 = 0, b4 = 0;
      for (int i = 0; i < (pair ? 1 : 2); ++i) {
        for (int j = 0; j < 2; ++j) {
          std::uint32_t pixel = rows[i][same_width ? x + j : columns[x + j]];
          int r = static_cast<int>(pixel >> 16) & 0xFF;
          int g = static_cast<int>(pixel >> 8) & 0xFF;
          int b = static_cast<int>(pixel) & 0xFF;
          luma_row[i * kVideoWidth + x + j] = Luma(r, g, b);
          r4 += r;
          g4 += g;
          b4 += b;
        }
      }
      if (pair) {
        r4 *= 2;
        g4 *= 2;
        b4 *= 2;
      }
      blue[chroma_at + x / 2] = ChromaBlue(r4, g4, b4);
      red[chroma_at + x / 2] = ChromaRed(r4, g4, b4);
    }
    if (pair) std::copy_n(luma_row, kVideoWidth, luma_row + kVideoWidth);
  }
}

}  // namespace app
