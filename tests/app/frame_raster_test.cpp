#include "app/frontend/frame_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace app {
namespace {

// A frame whose every pixel tells its place: column in the low 16 bits, row above them.
machine::Frame Numbered(int width, int height) {
  machine::Frame frame;
  frame.width = width;
  frame.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      frame.pixels.push_back(static_cast<std::uint32_t>(y) << 16 | static_cast<std::uint32_t>(x));
    }
  }
  frame.number = 77;
  frame.time = 1234;
  return frame;
}

// Text mode's 720 dots become 640 by leaving out the ninth of every character cell; a
// 256-colour frame stays as it is.
TEST(FrameRaster, VgaRasterLeavesOutTheNinthDot) {
  FrameRasterizer rasterizer(VgaRaster());
  machine::Frame picture;
  rasterizer.Draw(Numbered(720, 400), picture);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  EXPECT_EQ(picture.number, 77u);
  EXPECT_EQ(picture.time, 1234);
  for (int y : {0, 399}) {
    const std::uint32_t* row = picture.pixels.data() + y * 640;
    for (int cell : {0, 1, 79}) {
      for (int dot = 0; dot < 8; ++dot) {
        EXPECT_EQ(row[cell * 8 + dot], static_cast<std::uint32_t>(y) << 16 | (cell * 9 + dot))
            << "cell " << cell << " dot " << dot;
      }
    }
  }
  const machine::Frame graphics = Numbered(640, 400);
  rasterizer.Draw(graphics, picture);
  EXPECT_EQ(picture.pixels, graphics.pixels);
}

// A frame without pixels (none were wanted) is black at the raster's size.
TEST(FrameRaster, NoPixelsGiveBlack) {
  machine::Frame empty;
  for (Raster raster : {VgaRaster(), NativeRaster(), SquareRaster({320, 240})}) {
    FrameRasterizer rasterizer(raster);
    machine::Frame picture;
    rasterizer.Draw(empty, picture);
    EXPECT_EQ(picture.width, raster.size.width);
    ASSERT_EQ(picture.pixels.size(),
              static_cast<std::size_t>(raster.size.width) * raster.size.height);
    EXPECT_EQ(std::ranges::count(picture.pixels, 0u), static_cast<long>(picture.pixels.size()));
  }
}

TEST(FrameRaster, FourByThreeBoxIsCentredWithEvenSizes) {
  struct Case {
    PictureSize size;
    PictureBox box;
  };
  for (const Case& c :
       {Case{{1440, 1080}, {0, 0, 1440, 1080}}, Case{{1920, 1080}, {240, 0, 1440, 1080}},
        Case{{3840, 2160}, {480, 0, 2880, 2160}}, Case{{1080, 1080}, {0, 134, 1080, 810}},
        Case{{642, 480}, {0, 0, 640, 480}}, Case{{160, 120}, {0, 0, 160, 120}}}) {
    PictureBox box = FourByThreeBox(c.size);
    EXPECT_EQ((std::vector<int>{box.x, box.y, box.width, box.height}),
              (std::vector<int>{c.box.x, c.box.y, c.box.width, c.box.height}))
        << c.size.width << "x" << c.size.height;
  }
}

// Square pixels: the picture fills its 4:3 box; the bars beside it are black, also over a
// picture that held something else.
TEST(FrameRaster, SquareRasterPillarboxes) {
  FrameRasterizer rasterizer(SquareRaster({16, 6}));
  machine::Frame white;
  white.width = 4;
  white.height = 3;
  white.pixels.assign(12, 0xFFFFFF);
  machine::Frame picture;
  picture.width = 16;
  picture.height = 6;
  picture.pixels.assign(96, 0x123456);
  rasterizer.Draw(white, picture);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 16; ++x) {
      bool inside = x >= 4 && x < 12;
      EXPECT_EQ(picture.pixels[y * 16 + x], inside ? 0xFFFFFFu : 0u) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace app
