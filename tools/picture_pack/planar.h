#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace picture_pack {

// A picture for the unchained screen is stored plane by plane, plane 3 first, each plane as
// its rows of width / 4 bytes: pixel (x, y) lies in plane x mod 4 at byte y * width / 4 + x / 4.
inline std::vector<std::uint8_t> ToPlanes(std::span<const std::uint8_t> pixels, int width,
                                          int height) {
  std::vector<std::uint8_t> planes;
  planes.reserve(pixels.size());
  for (int plane = 3; plane >= 0; --plane)
    for (int y = 0; y < height; ++y)
      for (int x = plane; x < width; x += 4)
        planes.push_back(pixels[static_cast<std::size_t>(y) * width + x]);
  return planes;
}

inline std::vector<std::uint8_t> FromPlanes(std::span<const std::uint8_t> planes, int width,
                                            int height) {
  std::vector<std::uint8_t> pixels(planes.size());
  std::size_t i = 0;
  for (int plane = 3; plane >= 0; --plane)
    for (int y = 0; y < height; ++y)
      for (int x = plane; x < width; x += 4)
        pixels[static_cast<std::size_t>(y) * width + x] = planes[i++];
  return pixels;
}

}  // namespace picture_pack
