#include "show/parts/fractal_zoom/fractal_part.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dac_uploads.h"
#include "machine/machine.h"
#include "retrace_watch.h"
#include "show/display/palette.h"
#include "show/display/vga_recipes.h"
#include "show/parts/fractal_zoom/julia.h"
#include "show/parts/logo_scroller/logo_scroller.h"

namespace show {
namespace {

// Retraces before each stage: the first wait, 33 fade steps, the logo's 195 frames, the wait
// before the mode set; then 56 curtain steps and 500 frames.
constexpr int kFadeEnd = 1 + 33;
constexpr int kCurtainStart = kFadeEnd + 195 + 1;
constexpr int kFramesStart = kCurtainStart + FractalPart::kCurtainSteps;

std::array<std::uint8_t, 294> CardPalette() {
  std::array<std::uint8_t, 294> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = static_cast<std::uint8_t>((i * 13 + 5) % 64);
  return palette;
}

// Mode 13h, chained: pixel (x, y) is byte 320y + x, in plane address mod 4.
std::uint8_t Pixel(const machine::VideoMemory& video, int x, int y) {
  const auto address = static_cast<std::uint16_t>(320 * y + x);
  return video.PlaneByte(address & 3, static_cast<std::uint16_t>(address & 0xFFFC));
}

struct Observed {
  std::vector<testing::DacUploadLog::Upload> uploads;
  int retraces = 0;
  std::vector<std::string> wrong_curtain;   // steps whose screen differs from the bands' rule
  std::vector<std::string> not_reflected;   // frames where a cell and its reflection differ
  std::vector<std::array<int, 16>> counts;  // cells of each colour in each frame
  std::vector<FractalPart::Point> c_drawn;  // FractalC each frame was drawn with
  std::vector<FractalPart::Point> c_after;  // FractalC after each frame
  // State on return.
  bool chained = false;
  int max_scan_line = 0;
  std::vector<std::uint8_t> dac;
};

void CheckCurtain(const machine::VideoMemory& video, int step, Observed& seen) {
  // After step s, row q of band b (screen row 20b + q) is filled iff q <= s - 4b.
  for (int y = 0; y < 200; ++y) {
    const std::uint8_t expected = y % 20 <= step - 4 * (y / 20) ? 15 : 0;
    for (int x = 0; x < 320; ++x) {
      if (Pixel(video, x, y) != expected) {
        seen.wrong_curtain.push_back("step " + std::to_string(step) + " row " + std::to_string(y));
        return;
      }
    }
  }
}

void CheckFrame(const machine::VideoMemory& video, int frame, Observed& seen) {
  std::array<int, 16> counts{};
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 320; x += 2) {
      const std::uint8_t colour = Pixel(video, x, y);
      // A cell is two pixels; its point reflection is row 79 - y, pixels 318 - x and 319 - x.
      if (Pixel(video, x + 1, y) != colour || Pixel(video, 318 - x, 79 - y) != colour ||
          Pixel(video, 319 - x, 79 - y) != colour) {
        seen.not_reflected.push_back("frame " + std::to_string(frame) + " row " +
                                     std::to_string(y) + " pixel " + std::to_string(x));
        return;
      }
      ++counts[colour & 15];
    }
  }
  seen.counts.push_back(counts);
}

Observed RunPart() {
  machine::Machine pc({});
  Observed seen;
  pc.Run([&](machine::Cpu& cpu, machine::Registers&) {
    // The state the fourth title card leaves: the unchained screen, its picture, 98 colours.
    const auto card_palette = CardPalette();
    SetUnchainedMode(cpu);
    SetRowPitch(cpu, 0x50);
    UploadPalette(cpu, 0, card_palette);
    cpu.memory().Fill(0xA0000, 0x10000, 0x33);

    LogoScroller logo(cpu);
    FractalPart part(cpu, logo, card_palette);
    const machine::VideoMemory& video = pc.vga().video_memory();
    testing::DacUploadLog dac;
    testing::RetraceWatch watch(pc.bus(), [&](int n) {
      if (n > kCurtainStart && n <= kFramesStart) CheckCurtain(video, n - kCurtainStart - 1, seen);
      if (n >= kFramesStart) seen.c_drawn.push_back(part.FractalC());
      if (n > kFramesStart) {
        CheckFrame(video, n - kFramesStart - 1, seen);
        seen.c_after.push_back(part.FractalC());
      }
    });
    watch.OnWrite(
        [&](std::uint16_t port, std::uint16_t value) { dac.OnWrite(port, value, watch.count()); });
    part.Run();
    seen.retraces = watch.count();
    CheckFrame(video, FractalPart::kFrames - 1, seen);
    seen.c_after.push_back(part.FractalC());
    seen.uploads = dac.uploads;

    seen.chained = pc.vga().registers().Chain4();
    seen.max_scan_line = pc.vga().registers().MaxScanLine();
    seen.dac = testing::DacContents(pc.vga(), 16);
  });
  return seen;
}

const Observed& Watched() {
  static const Observed seen = RunPart();
  return seen;
}

TEST(FractalPartRun, FadesTheCardThenRunsTheLogoSetsTheModeAndItsPalette) {
  const Observed& seen = Watched();
  EXPECT_EQ(seen.retraces, kFramesStart + FractalPart::kFrames);
  const auto card = CardPalette();
  testing::ExpectCardFadeToBlack(seen.uploads, card);
  // The last upload, after the mode set and before the curtain: FractalPalette to 0..15.
  const auto& palette = seen.uploads.back();
  EXPECT_EQ(palette.first, 0);
  EXPECT_EQ(palette.retraces, kCurtainStart);
  ASSERT_EQ(palette.bytes.size(), 48u);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(palette.bytes[3 * i], 4 * i);
    EXPECT_EQ(palette.bytes[3 * i + 1], 2 * i);
    EXPECT_EQ(palette.bytes[3 * i + 2], 2 * i);
  }
  EXPECT_EQ(palette.bytes[45], 63);
  EXPECT_EQ(palette.bytes[46], 31);
  EXPECT_EQ(palette.bytes[47], 31);
}

TEST(FractalPartRun, CurtainBandsFillTwentyRowsEachFourStepsApart) {
  const Observed& seen = Watched();
  EXPECT_TRUE(seen.wrong_curtain.empty()) << seen.wrong_curtain[0];
}

TEST(FractalPartRun, EveryFrameIsPointReflected) {
  const Observed& seen = Watched();
  EXPECT_TRUE(seen.not_reflected.empty()) << seen.not_reflected[0];
  EXPECT_EQ(seen.counts.size(), FractalPart::kFrames);
}

TEST(FractalPartRun, FramesHaveTheirColourCounts) {
  const Observed& seen = Watched();
  ASSERT_EQ(seen.counts.size(), FractalPart::kFrames);
  const std::array<int, 16> first = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 20, 484, 12294};
  EXPECT_EQ(seen.counts[0], first);
  EXPECT_EQ(seen.c_drawn[300].cr, 954);
  EXPECT_EQ(seen.c_drawn[300].ci, 1204);
  EXPECT_EQ(seen.counts[300][0], 3446);
  const auto& last = seen.counts[FractalPart::kFrames - 1];
  for (int colour = 0; colour < 12; ++colour) EXPECT_EQ(last[colour], 0) << colour;
}

TEST(FractalPartRun, CTravelsItsPathWithTheThresholdsFromFrames165200And240) {
  const Observed& seen = Watched();
  ASSERT_EQ(seen.c_after.size(), FractalPart::kFrames);
  struct Corner {
    int frame;
    std::int32_t cr, ci;
  };
  for (const Corner& at : {Corner{164, -546, 3904}, Corner{199, 2954, 404},
                           Corner{239, 2154, -3596}, Corner{499, -3046, 17204}}) {
    EXPECT_EQ(seen.c_after[at.frame].cr, at.cr) << at.frame;
    EXPECT_EQ(seen.c_after[at.frame].ci, at.ci) << at.frame;
  }
  // What each frame adds, on both sides of each threshold.
  struct Step {
    int frame;
    std::int32_t dr, di;
  };
  for (const Step& s : {Step{164, 100, 100}, Step{165, 100, -100}, Step{199, 100, -100},
                        Step{200, -20, -100}, Step{239, -20, -100}, Step{240, -20, 80}}) {
    EXPECT_EQ(seen.c_after[s.frame].cr - seen.c_drawn[s.frame].cr, s.dr) << s.frame;
    EXPECT_EQ(seen.c_after[s.frame].ci - seen.c_drawn[s.frame].ci, s.di) << s.frame;
  }
}

TEST(FractalPartRun, LeavesChainedMode13hWithFiveScanLinesAndItsPalette) {
  const Observed& seen = Watched();
  EXPECT_TRUE(seen.chained);
  EXPECT_EQ(seen.max_scan_line, 4);
  EXPECT_TRUE(std::ranges::equal(seen.dac, FractalPart::kFractalPalette));
}

TEST(JuliaColour, EscapeIncludesEqualityAndFifteenStepsWithoutItGiveColourZero) {
  struct Case {
    std::int32_t x, y, cr, ci;
    std::uint8_t colour;
  };
  for (const Case& c : {
           Case{0, 0, 8192, 0, 15},     // first iterate (2.0, 0): |z|^2 = 4.0 exactly
           Case{0, 0, 0, 8192, 15},     // (0, 2.0)
           Case{0, 0, 8191, 0, 14},     // just inside at first, out at the second
           Case{8192, 8192, 0, 0, 15},  // already far out
           Case{0, 0, 0, 0, 0},         // never escapes
           Case{2048, 0, 0, 0, 0},      // 0.5 squares down towards 0
       }) {
    EXPECT_EQ(julia::Colour(c.x, c.y, c.cr, c.ci), c.colour)
        << c.x << ", " << c.y << " with c " << c.cr << ", " << c.ci;
  }
}

}  // namespace
}  // namespace show
