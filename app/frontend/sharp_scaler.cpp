#include "app/frontend/sharp_scaler.h"

#include <algorithm>
#include <cstring>

namespace app {

void SharpScaler::BuildTaps(std::vector<Tap>& taps, int source_size, int size) {
  taps.resize(static_cast<std::size_t>(size));
  for (int x = 0; x < size; ++x) {
    // The output pixel covers [begin, end) in units of 1/size source pixels.
    std::int64_t begin = std::int64_t{x} * source_size;
    std::int64_t end = begin + source_size;
    if (size < source_size) {
      int nearest = static_cast<int>((begin + end) / 2 / size);
      taps[x] = {nearest, nearest, 0};
      continue;
    }
    int first = static_cast<int>(begin / size);
    int last = static_cast<int>((end - 1) / size);
    std::uint32_t weight = 0;
    if (last != first) {
      std::int64_t boundary = std::int64_t{last} * size;
      weight = static_cast<std::uint32_t>(((end - boundary) * 256 + source_size / 2) / source_size);
    }
    first = std::min(first, source_size - 1);
    taps[x] = {first, std::min(first + 1, source_size - 1), weight};
  }
}

// Every column mixed, weight 0 included (that gives the pixel itself): no branch to miss.
void SharpScaler::ScaleRow(const std::uint32_t* source_row, std::uint32_t* out) const {
  const Tap* taps = columns_.data();
  for (std::size_t x = 0; x < columns_.size(); ++x) {
    out[x] = MixPixels(source_row[taps[x].index], source_row[taps[x].next], taps[x].weight);
  }
}

std::pair<int, int> SharpScaler::Scale(std::span<const std::uint32_t> source, int source_width,
                                       int source_height, std::uint32_t* destination,
                                       int pitch_pixels, int width, int height,
                                       std::span<const std::uint8_t> changed_rows) {
  if (source_width != source_width_ || width != width_) {
    BuildTaps(columns_, source_width, width);
    source_width_ = source_width;
    width_ = width;
  }
  if (source_height != source_height_ || height != height_) {
    BuildTaps(rows_, source_height, height);
    source_height_ = source_height;
    height_ = height;
  }
  row_a_.resize(static_cast<std::size_t>(width));
  row_b_.resize(static_cast<std::size_t>(width));
  const std::size_t row_bytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
  auto source_row = [&](int y) {
    return source.data() + static_cast<std::size_t>(y) * source_width;
  };

  // Source rows are scaled across once and reused: a VGA frame repeats every row of its
  // 200-line modes, and an output row repeats its source row when scaling by whole numbers.
  int first_written = height, end_written = 0;
  // The last output row that holds source row `scaled_index` scaled across (weight 0).
  const std::uint32_t* scaled_out = nullptr;
  int scaled_index = -1;
  for (int y = 0; y < height; ++y) {
    std::uint32_t* out = destination + static_cast<std::size_t>(y) * pitch_pixels;
    const Tap& tap = rows_[y];
    if (!changed_rows.empty() && !changed_rows[tap.index] &&
        (tap.weight == 0 || !changed_rows[tap.next])) {
      // Still right from the last time.
      if (tap.weight == 0) {
        scaled_out = out;
        scaled_index = tap.index;
      }
      continue;
    }
    first_written = std::min(first_written, y);
    end_written = y + 1;
    if (tap.weight == 0) {
      bool same_row =
          scaled_out != nullptr &&
          (tap.index == scaled_index || std::memcmp(source_row(scaled_index), source_row(tap.index),
                                                    source_width * sizeof(std::uint32_t)) == 0);
      if (same_row) {
        std::memcpy(out, scaled_out, row_bytes);
      } else {
        ScaleRow(source_row(tap.index), out);
      }
      scaled_out = out;
      scaled_index = tap.index;
    } else {
      ScaleRow(source_row(tap.index), row_a_.data());
      ScaleRow(source_row(tap.next), row_b_.data());
      for (int x = 0; x < width; ++x) out[x] = MixPixels(row_a_[x], row_b_[x], tap.weight);
    }
  }
  return {first_written, std::max(first_written, end_written)};
}

}  // namespace app
