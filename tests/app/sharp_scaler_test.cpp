#include "app/frontend/sharp_scaler.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/frontend/live_window.h"

namespace app {
namespace {

std::vector<std::uint32_t> Scaled(const std::vector<std::uint32_t>& source, int source_width,
                                  int source_height, int width, int height) {
  SharpScaler scaler;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height, 0xDEADBEEF);
  scaler.Scale(source, source_width, source_height, out.data(), width, width, height);
  return out;
}

// By whole numbers every pixel becomes a solid block.
TEST(SharpScaler, WholeNumbersGiveSolidBlocks) {
  std::vector<std::uint32_t> source = {0x000000, 0xFFFFFF, 0x123456, 0xFF0000};
  std::vector<std::uint32_t> out = Scaled(source, 2, 2, 6, 4);
  std::vector<std::uint32_t> expected = {
      0x000000, 0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000,
      0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x123456, 0x123456, 0x123456, 0xFF0000,
      0xFF0000, 0xFF0000, 0x123456, 0x123456, 0x123456, 0xFF0000, 0xFF0000, 0xFF0000};
  EXPECT_EQ(out, expected);
}

// 2 pixels to 3: the middle output pixel straddles the edge and is half of each.
TEST(SharpScaler, OnlyTheStraddlingPixelIsMixed) {
  std::vector<std::uint32_t> source = {0x000000, 0xC8C8C8};
  std::vector<std::uint32_t> out = Scaled(source, 2, 1, 3, 1);
  EXPECT_EQ(out[0], 0x000000u);
  EXPECT_EQ(out[1], 0x646464u);
  EXPECT_EQ(out[2], 0xC8C8C8u);
  // 640 to 1067: at most one mixed column between two solid runs, and the edges exact.
  std::vector<std::uint32_t> stripes(640);
  for (int x = 0; x < 640; ++x) stripes[x] = (x / 2) % 2 ? 0xFFFFFF : 0x000000;
  std::vector<std::uint32_t> wide = Scaled(stripes, 640, 1, 1067, 1);
  EXPECT_EQ(wide.front(), 0x000000u);
  EXPECT_EQ(wide.back(), 0xFFFFFFu);
  int mixed_in_a_row = 0;
  for (std::uint32_t pixel : wide) {
    bool mixed = pixel != 0x000000 && pixel != 0xFFFFFF;
    mixed_in_a_row = mixed ? mixed_in_a_row + 1 : 0;
    EXPECT_LE(mixed_in_a_row, 1);
  }
}

// Only output rows made from changed source rows are written.
TEST(SharpScaler, WritesOnlyChangedRows) {
  std::vector<std::uint32_t> source = {1, 2, 3};
  SharpScaler scaler;
  std::vector<std::uint32_t> out(6, 0);
  std::vector<std::uint8_t> changed = {0, 1, 0};
  auto [first, end] = scaler.Scale(source, 1, 3, out.data(), 1, 1, 6, changed);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(end, 4);
  EXPECT_EQ(out, (std::vector<std::uint32_t>{0, 0, 2, 2, 0, 0}));
}

TEST(LiveWindowGeometry, FourByThreeInsideTheWindow) {
  struct Case {
    int area_width, area_height;
    Rect43 expected;
  };
  for (const Case& c : {Case{1067, 800, {0, 0, 1067, 800}}, Case{1066, 800, {0, 0, 1066, 800}},
                        Case{1920, 1080, {240, 0, 1440, 1080}}, Case{800, 1000, {0, 200, 800, 600}},
                        Case{533, 400, {0, 0, 533, 400}}}) {
    Rect43 r = Fit43(c.area_width, c.area_height);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
  // The default window: a whole multiple of 400 scan lines that leaves room on the desktop.
  EXPECT_EQ(DefaultWindowSize(1280, 1024).height, 800);
  EXPECT_EQ(DefaultWindowSize(1280, 1024).width, 1067);
  EXPECT_EQ(DefaultWindowSize(1920, 1080).height, 800);
  EXPECT_EQ(DefaultWindowSize(3840, 2160).height, 1600);
  EXPECT_EQ(DefaultWindowSize(800, 600).height, 400);
}

}  // namespace
}  // namespace app
