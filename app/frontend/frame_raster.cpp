#include "app/frontend/frame_raster.h"

#include <algorithm>

namespace app {
namespace {

void FillBlack(machine::Frame& picture, PictureSize size) {
  picture.width = size.width;
  picture.height = size.height;
  picture.pixels.assign(static_cast<std::size_t>(size.width) * size.height, 0);
}

bool HasPicture(const machine::Frame& frame) {
  return frame.width > 0 && frame.height > 0 &&
         frame.pixels.size() == static_cast<std::size_t>(frame.width) * frame.height;
}

}  // namespace

PictureBox FourByThreeBox(PictureSize size) {
  // Rounded to the nearest even number.
  if (size.width * 3 >= size.height * 4) {
    int width = std::min(size.width, 2 * ((size.height * 4 + 3) / 6));
    return {(size.width - width) / 4 * 2, 0, width, size.height};
  }
  int height = std::min(size.height, 2 * ((size.width * 3 + 4) / 8));
  return {0, (size.height - height) / 4 * 2, size.width, height};
}

void FrameRasterizer::Draw(const machine::Frame& frame, machine::Frame& picture) {
  picture.number = frame.number;
  picture.time = frame.time;
  if (!HasPicture(frame)) {
    FillBlack(picture, raster_.size);
    return;
  }
  switch (raster_.kind) {
    case RasterKind::kVga:
      return DrawVga(frame, picture);
    case RasterKind::kNative:
      picture.width = frame.width;
      picture.height = frame.height;
      picture.pixels = frame.pixels;
      return;
    case RasterKind::kSquare:
      return DrawSquare(frame, picture);
  }
}

void FrameRasterizer::DrawVga(const machine::Frame& frame, machine::Frame& picture) const {
  const PictureSize size = raster_.size;
  if (frame.width == size.width && frame.height == size.height) {
    picture.width = frame.width;
    picture.height = frame.height;
    picture.pixels = frame.pixels;
    return;
  }
  picture.width = size.width;
  picture.height = size.height;
  picture.pixels.resize(static_cast<std::size_t>(size.width) * size.height);
  // Column x shows source column x·9/8 in text mode: the ninth of every nine is left out.
  std::vector<int> columns(static_cast<std::size_t>(size.width));
  for (int x = 0; x < size.width; ++x) columns[x] = x * frame.width / size.width;
  for (int y = 0; y < size.height; ++y) {
    const std::uint32_t* source =
        frame.pixels.data() +
        static_cast<std::size_t>(y * frame.height / size.height) * frame.width;
    std::uint32_t* out = picture.pixels.data() + static_cast<std::size_t>(y) * size.width;
    for (int x = 0; x < size.width; ++x) out[x] = source[columns[x]];
  }
}

void FrameRasterizer::DrawSquare(const machine::Frame& frame, machine::Frame& picture) {
  const PictureSize size = raster_.size;
  const PictureBox box = FourByThreeBox(size);
  if (picture.width != size.width || picture.height != size.height ||
      picture.pixels.size() != static_cast<std::size_t>(size.width) * size.height) {
    FillBlack(picture, size);
  }
  // The bars: whole rows above and below the box, and the ends of the rows beside it.
  std::uint32_t* pixels = picture.pixels.data();
  for (int y = 0; y < size.height; ++y) {
    std::uint32_t* row = pixels + static_cast<std::size_t>(y) * size.width;
    if (y < box.y || y >= box.y + box.height) {
      std::fill_n(row, size.width, 0u);
    } else {
      std::fill_n(row, box.x, 0u);
      std::fill(row + box.x + box.width, row + size.width, 0u);
    }
  }
  std::uint32_t* corner =
      picture.pixels.data() + static_cast<std::size_t>(box.y) * size.width + box.x;
  scaler_.Scale(frame.pixels, frame.width, frame.height, corner, size.width, box.width, box.height);
}

}  // namespace app
