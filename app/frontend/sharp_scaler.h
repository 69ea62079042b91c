#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace app {

// Scales a picture up sharply: every source pixel becomes a solid block, and only where a
// block edge falls inside an output pixel is that pixel a mix of the two neighbours, in
// proportion to how much of it each covers. So no dot looks wider than its neighbour and no
// edge is blurred beyond one pixel. Pixels are 0x00RRGGBB. (Shrinking picks the nearest
// pixel.)
class SharpScaler {
 public:
  // `destination` has `pitch_pixels` per row; writes a width × height rectangle at its start.
  // With `changed_rows` (one flag per source row), only output rows made from a changed source
  // row are written: the others still hold the same picture. Returns the first and one past
  // the last output row written.
  std::pair<int, int> Scale(std::span<const std::uint32_t> source, int source_width,
                            int source_height, std::uint32_t* destination, int pitch_pixels,
                            int width, int height, std::span<const std::uint8_t> changed_rows = {});

 private:
  // For each output position: the source pixel, the one to mix in (the next, or itself at
  // the edge) and the weight (0..256) of that one.
  struct Tap {
    int index;
    int next;
    std::uint32_t weight;
  };
  static void BuildTaps(std::vector<Tap>& taps, int source_size, int size);
  void ScaleRow(const std::uint32_t* source_row, std::uint32_t* out) const;

  std::vector<Tap> columns_, rows_;
  int source_width_ = 0, source_height_ = 0, width_ = 0, height_ = 0;
  std::vector<std::uint32_t> row_a_, row_b_;  // source rows scaled across
};

// The mix of two pixels, `weight` (0..256) parts of b.
inline std::uint32_t MixPixels(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  std::uint32_t keep = 256 - weight;
  std::uint32_t rb = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8) & 0xFF00FFu;
  std::uint32_t g = (((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8) & 0x00FF00u;
  return rb | g;
}

}  // namespace app
