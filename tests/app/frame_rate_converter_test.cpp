/*
 * Checks FrameRateConverter by pushing one-pixel grey pictures with their start times, ending the
 * run with Finish, and comparing the grey levels of the frames the callback receives. Each case
 * gives an output rate (none keeps the VGA's own rate) and a way to convert, either dropping
 * pictures or blending them by their time on screen. Pictures must be pushed in time order, and
 * Finish gives the end of the last one.
 */
#include "app/frontend/frame_rate_converter.h"

#include <gtest/gtest.h>

#include <vector>

namespace app {
namespace {

// One millisecond in picoseconds, the converter's unit of time.
constexpr machine::Picoseconds kMillisecond = machine::kPicosecondsPerSecond / 1000;

// A one-pixel picture of grey level `level`, on screen from `time`.
machine::Frame Grey(std::uint32_t level, machine::Picoseconds time) {
  machine::Frame picture;
  picture.width = 1;
  picture.height = 1;
  // The same level goes into each of the three 8-bit channels, so `level` must stay below 256; the
  // cases use at most 50.
  picture.pixels = {level << 16 | level << 8 | level};
  picture.time = time;
  return picture;
}

// The grey levels of the video frames made from pictures of levels 0, 10, 20, ... each shown
// for `shown_ms`, the last one until `end_ms`.
std::vector<std::uint32_t> Convert(std::optional<double> rate, FpsConvert how, int pictures,
                                   int shown_ms, int end_ms) {
  std::vector<std::uint32_t> levels;
  FrameRateConverter converter(rate, how, [&levels](const machine::Frame& picture) {
    // Only the low channel is kept, which for a grey picture equals the other two.
    levels.push_back(picture.pixels.at(0) & 0xFF);
  });
  for (int i = 0; i < pictures; ++i) {
    // Picture i starts at 100 + i * shown_ms milliseconds: with shown_ms 10, picture 2 starts at
    // 120 ms. The 100 ms offset keeps the first picture from starting at time zero.
    converter.Push(Grey(static_cast<std::uint32_t>(10 * i), (100 + i * shown_ms) * kMillisecond));
  }
  // The end takes the same 100 ms offset as the pictures.
  converter.Finish((100 + end_ms) * kMillisecond);
  // The converter's own count must match the frames the callback received.
  EXPECT_EQ(converter.frames(), levels.size());
  return levels;
}

struct Case {
  const char* what;
  std::optional<double> rate;
  FpsConvert how;
  int pictures, shown_ms, end_ms;
  std::vector<std::uint32_t> levels;
};

TEST(FrameRateConverter, DropAndBlend) {
  // Worked blend: at 40 fps a frame lasts 25 ms; levels 0, 10 and 20 shown for 10, 10 and 5 ms
  // give (0*10 + 10*10 + 20*5) / 25 = 8.
  const std::vector<Case> cases = {
      {"the VGA's rate: every picture once, the last held to the end (14.27 ms frames)",
       std::nullopt,
       FpsConvert::kDrop,
       3,
       10,
       60,
       {0, 10, 20, 20, 20}},
      {"half the rate drops every other picture", 50, FpsConvert::kDrop, 6, 10, 60, {0, 20, 40}},
      {"a rate that does not divide: the picture on screen at each frame's start",
       30,
       FpsConvert::kDrop,
       5,
       20,
       100,
       {0, 10, 30}},
      {"blend at half the rate: two pictures, half each",
       50,
       FpsConvert::kBlend,
       4,
       10,
       40,
       {5, 25}},
      {"blend by the time on screen: 10 of 25 ms, then 10, then 5",
       40,
       FpsConvert::kBlend,
       3,
       10,
       25,
       {8}},
      {"blend at the same rate: each picture whole",
       100,
       FpsConvert::kBlend,
       3,
       10,
       30,
       {0, 10, 20}},
      {"blend: the last picture fills the frame in which the end falls",
       50,
       FpsConvert::kBlend,
       2,
       10,
       25,
       {5, 10}},
      {"twice the rate repeats each picture", 200, FpsConvert::kBlend, 2, 10, 20, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(c.rate, c.how, c.pictures, c.shown_ms, c.end_ms), c.levels) << c.what;
  }
}

// Blending mixes each channel on its own and a picture with all of a frame stays exact.
TEST(FrameRateConverter, BlendMixesChannelsExactly) {
  std::vector<std::uint32_t> pixels;
  // At 25 fps each frame lasts 40 ms: red covers 0 to 10 ms, blue 10 to 40 ms, and the odd colour
  // all of 40 to 80 ms.
  FrameRateConverter converter(25, FpsConvert::kBlend, [&pixels](const machine::Frame& picture) {
    pixels.push_back(picture.pixels.at(0));
  });
  machine::Frame red = Grey(0, 0);
  red.pixels = {0xFF0000};
  machine::Frame blue = Grey(0, 10 * kMillisecond);
  blue.pixels = {0x0000FF};
  // Its channels have uneven values, so any loss in a frame made from a single picture would show.
  machine::Frame odd = Grey(0, 40 * kMillisecond);
  odd.pixels = {0x7B2D01};
  converter.Push(red);
  converter.Push(blue);
  converter.Push(odd);
  // Ending at 80 ms closes the second frame exactly, with nothing left over.
  converter.Finish(80 * kMillisecond);
  // 10 ms of red and 30 ms of blue: 64 and 192 parts of 256.
  EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0x4000BF, 0x7B2D01}));
}

}  // namespace
}  // namespace app
