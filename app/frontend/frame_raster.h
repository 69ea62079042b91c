#pragma once

#include "app/frontend/picture_size.h"
#include "app/frontend/sharp_scaler.h"
#include "machine/vga/frame.h"

namespace app {

// How VGA frames become the pictures of a file (video frames, PNG frames, screenshots). The
// VGA delivers 640 × 400 in its 256-colour modes and 720 × 400 in text mode; a monitor shows
// either at 4:3.
enum class RasterKind {
  // Every frame 640 × 400, each pixel 5/6 as wide as tall: the 256-colour modes' pixels as
  // they are, text mode narrowed by leaving out the ninth dot of each character cell (the gap
  // between characters; the cell keeps its place on the screen).
  kVga,
  // Every frame at the size the VGA delivers it.
  kNative,
  // Square pixels: the 4:3 picture scaled sharply (SharpScaler) into the middle of `size`,
  // with black bars where `size` is not 4:3.
  kSquare,
};

struct Raster {
  RasterKind kind = RasterKind::kVga;
  PictureSize size = {640, 400};  // kNative: that of each frame
};

inline constexpr PictureSize kVgaRasterSize = {640, 400};
inline Raster VgaRaster() {
  return {RasterKind::kVga, kVgaRasterSize};
}
inline Raster NativeRaster() {
  return {RasterKind::kNative, kVgaRasterSize};
}
inline Raster SquareRaster(PictureSize size) {
  return {RasterKind::kSquare, size};
}

// Where the 4:3 picture lies inside a picture of `size`: as large as fits, centred, with even
// sizes and offsets (so that halved colour planes split evenly).
struct PictureBox {
  int x;
  int y;
  int width;
  int height;
};
PictureBox FourByThreeBox(PictureSize size);

// Draws frames into one raster.
class FrameRasterizer {
 public:
  explicit FrameRasterizer(Raster raster) : raster_(raster) {}
  const Raster& raster() const { return raster_; }

  // `picture` becomes `frame` drawn into the raster, with the frame's number and time. A frame
  // without pixels (none were wanted) is black.
  void Draw(const machine::Frame& frame, machine::Frame& picture);

 private:
  void DrawVga(const machine::Frame& frame, machine::Frame& picture) const;
  void DrawSquare(const machine::Frame& frame, machine::Frame& picture);

  Raster raster_;
  SharpScaler scaler_;
};

}  // namespace app
