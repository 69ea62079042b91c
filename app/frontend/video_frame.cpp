#include "app/frontend/video_frame.h"

#include <algorithm>
#include <cstring>

namespace app {
namespace {

// Limited-range coefficients in 1/256: Y = 16 + (r·R + g·G + b·B) / 256, U and V around 128.
struct Coefficients {
  int yr, yg, yb;
  int ur, ug, ub;
  int vr, vg, vb;
};
constexpr Coefficients kBt601 = {66, 129, 25, -38, -74, 112, 112, -94, -18};
constexpr Coefficients kBt709 = {47, 157, 16, -26, -86, 112, 112, -102, -10};

struct Rgb {
  int r, g, b;
};
Rgb Channels(std::uint32_t pixel) {
  return {static_cast<int>(pixel >> 16) & 0xFF, static_cast<int>(pixel >> 8) & 0xFF,
          static_cast<int>(pixel) & 0xFF};
}

std::uint8_t Luma(const Coefficients& c, Rgb p) {
  return static_cast<std::uint8_t>(((c.yr * p.r + c.yg * p.g + c.yb * p.b + 128) >> 8) + 16);
}
// From the sum of `count_shift`-power-of-two pixels (1 or 4).
std::uint8_t ChromaBlue(const Coefficients& c, Rgb sum, int count_shift) {
  int shift = 8 + count_shift;
  return static_cast<std::uint8_t>(
      ((c.ur * sum.r + c.ug * sum.g + c.ub * sum.b + (1 << (shift - 1))) >> shift) + 128);
}
std::uint8_t ChromaRed(const Coefficients& c, Rgb sum, int count_shift) {
  int shift = 8 + count_shift;
  return static_cast<std::uint8_t>(
      ((c.vr * sum.r + c.vg * sum.g + c.vb * sum.b + (1 << (shift - 1))) >> shift) + 128);
}

void ToYuv444(const machine::Frame& picture, const Coefficients& c, std::uint8_t* out) {
  const std::size_t count = picture.pixels.size();
  std::uint8_t* luma = out;
  std::uint8_t* blue = out + count;
  std::uint8_t* red = blue + count;
  for (std::size_t i = 0; i < count; ++i) {
    Rgb p = Channels(picture.pixels[i]);
    luma[i] = Luma(c, p);
    blue[i] = ChromaBlue(c, p, 0);
    red[i] = ChromaRed(c, p, 0);
  }
}

void ToYuv420(const machine::Frame& picture, const Coefficients& c, std::uint8_t* out) {
  const int width = picture.width;
  const int height = picture.height;
  std::uint8_t* luma = out;
  std::uint8_t* blue = luma + static_cast<std::size_t>(width) * height;
  std::uint8_t* red = blue + static_cast<std::size_t>(width / 2) * (height / 2);
  for (int y = 0; y + 1 < height; y += 2) {
    const std::uint32_t* rows[2] = {
        picture.pixels.data() + static_cast<std::size_t>(y) * width,
        picture.pixels.data() + static_cast<std::size_t>(y + 1) * width};
    // Pictures repeat rows (the 200-line modes show each row twice): convert such a pair once.
    const bool pair = std::equal(rows[0], rows[0] + width, rows[1]);
    std::uint8_t* luma_row = luma + static_cast<std::size_t>(y) * width;
    const std::size_t chroma_at = static_cast<std::size_t>(y / 2) * (width / 2);
    for (int x = 0; x + 1 < width; x += 2) {
      Rgb sum{0, 0, 0};
      for (int i = 0; i < (pair ? 1 : 2); ++i) {
        for (int j = 0; j < 2; ++j) {
          Rgb p = Channels(rows[i][x + j]);
          luma_row[i * width + x + j] = Luma(c, p);
          sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b};
        }
      }
      if (pair) sum = {sum.r * 2, sum.g * 2, sum.b * 2};
      blue[chroma_at + static_cast<std::size_t>(x / 2)] = ChromaBlue(c, sum, 2);
      red[chroma_at + static_cast<std::size_t>(x / 2)] = ChromaRed(c, sum, 2);
    }
    if (pair) std::copy_n(luma_row, width, luma_row + width);
  }
}

}  // namespace

const char* FfmpegPixelFormat(VideoPixelFormat format) {
  switch (format) {
    case VideoPixelFormat::kBgr0:
      return "bgr0";
    case VideoPixelFormat::kYuv420:
      return "yuv420p";
    case VideoPixelFormat::kYuv444:
      return "yuv444p";
  }
  return "";
}

std::size_t VideoFrameBytes(VideoPixelFormat format, PictureSize size) {
  const std::size_t pixels = static_cast<std::size_t>(size.width) * size.height;
  switch (format) {
    case VideoPixelFormat::kBgr0:
      return pixels * 4;
    case VideoPixelFormat::kYuv420:
      return pixels + 2 * (pixels / 4);
    case VideoPixelFormat::kYuv444:
      return pixels * 3;
  }
  return 0;
}

void ToVideoPixels(const machine::Frame& picture, VideoPixels pixels,
                   std::vector<std::uint8_t>& out) {
  out.resize(VideoFrameBytes(pixels.format, {picture.width, picture.height}));
  const Coefficients& c = pixels.matrix == ColourMatrix::kBt709 ? kBt709 : kBt601;
  switch (pixels.format) {
    case VideoPixelFormat::kBgr0:
      // 0x00RRGGBB stored little-endian is B, G, R, 0.
      for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        std::uint32_t pixel = picture.pixels[i];
        std::uint8_t* at = out.data() + i * 4;
        at[0] = static_cast<std::uint8_t>(pixel);
        at[1] = static_cast<std::uint8_t>(pixel >> 8);
        at[2] = static_cast<std::uint8_t>(pixel >> 16);
        at[3] = 0;
      }
      return;
    case VideoPixelFormat::kYuv420:
      return ToYuv420(picture, c, out.data());
    case VideoPixelFormat::kYuv444:
      return ToYuv444(picture, c, out.data());
  }
}

}  // namespace app
