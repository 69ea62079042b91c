#include "show/parts/logo_scroller/logo_scroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "machine/machine.h"
#include "retrace_watch.h"

namespace show {
namespace {

struct Step {
  int x;
  int frame;
};

// Where each frame of the intro and the outro is drawn, from the tables.
std::vector<Step> IntroSteps() {
  std::vector<Step> steps;
  for (int i = 0, x = -70; x != 320; ++i, x += 2)
    steps.push_back({x, LogoScroller::kLogoSequenceA[i % 56]});
  return steps;
}

std::vector<Step> OutroSteps() {
  std::vector<Step> steps;
  for (int i = 0; i < 104; ++i)
    steps.push_back({kLogoGlideTable[i], LogoScroller::kLogoSequenceA[i % 56]});
  for (int i = 104; i < 160; ++i)
    steps.push_back({kLogoGlideTable[i], LogoScroller::kLogoSequenceB[i - 104]});
  for (int i = 0; i < 180; ++i) steps.push_back({130, LogoScroller::kLogoSequenceC[i % 16]});
  return steps;
}

class LogoScrollerTest : public ::testing::Test {
 protected:
  // Mode 13h: pixel (x, y) is CPU address 320y + x, plane address & 3 at offset address & FFFCh.
  std::uint8_t Pixel(int x, int y) {
    const auto address = static_cast<std::uint16_t>(320 * y + x);
    return pc_.vga().video_memory().PlaneByte(address & 3,
                                              static_cast<std::uint16_t>(address & 0xFFFC));
  }
  void SetPixel(int x, int y, std::uint8_t value) {
    const auto address = static_cast<std::uint16_t>(320 * y + x);
    pc_.vga().video_memory().SetPlaneByte(address & 3, static_cast<std::uint16_t>(address & 0xFFFC),
                                          value);
  }

  // Checks that the frame drawn last shows `step`: the sheet frame's visible columns where
  // the clipping rules put them.
  void ExpectDrawn(const Step& step, int index) {
    const int first = std::max(0, step.x), last = std::min(318, step.x + 71);
    const auto sheet = logo_.sheet();
    const std::size_t origin = LogoScroller::kLogoFrameOffsets[step.frame];
    for (int row = 0; row < 33; ++row) {
      for (int x = first; x <= last; ++x) {
        const std::uint8_t expected = sheet[origin + row * 288 + (x - step.x)];
        ASSERT_EQ(Pixel(x, 120 + row), expected)
            << "frame " << index << " at x " << step.x << ": column " << x << " row " << row;
      }
    }
  }

  // Runs an entry, checking at every retrace the frame drawn after the one before, and that
  // column 319 (marked at the first retrace) is never drawn.
  void RunAndCheck(void (LogoScroller::*entry)(), const std::vector<Step>& steps) {
    testing::RetraceWatch watch(pc_.bus(), [&](int n) {
      if (n == 0) {
        for (int row = 120; row < 153; ++row) SetPixel(319, row, 0x77);
      } else if (n <= static_cast<int>(steps.size())) {
        ExpectDrawn(steps[n - 1], n - 1);
      }
    });
    (logo_.*entry)();
    EXPECT_EQ(watch.count(), static_cast<int>(steps.size()));
    ExpectDrawn(steps.back(), static_cast<int>(steps.size()) - 1);
    for (int row = 120; row < 153; ++row) EXPECT_EQ(Pixel(319, row), 0x77) << row;
    // The logo palette is in DAC entries 0..15.
    for (int i = 0; i < 16; ++i) {
      const auto& e = pc_.vga().dac().entry(static_cast<std::uint8_t>(i));
      EXPECT_EQ(e.red, logo_.palette()[3 * i]);
      EXPECT_EQ(e.blue, logo_.palette()[3 * i + 2]);
    }
  }

  machine::Machine pc_{{}};
  LogoScroller logo_{pc_.cpu()};
};

TEST_F(LogoScrollerTest, IntroDraws195FramesLeftToRight) {
  const std::vector<Step> steps = IntroSteps();
  ASSERT_EQ(steps.size(), 195u);
  EXPECT_EQ(steps.back().x, 318);
  RunAndCheck(&LogoScroller::LogoIntro, steps);
  // Only background is left: the last frames draw the frame's two leftmost columns.
  for (int x = 0; x < 320 - 1; ++x) EXPECT_EQ(Pixel(x, 136), 0) << x;
}

TEST_F(LogoScrollerTest, OutroGlidesInStopsAtColumn130AndWaves) {
  const std::vector<Step> steps = OutroSteps();
  ASSERT_EQ(steps.size(), 340u);
  RunAndCheck(&LogoScroller::LogoOutro, steps);
  EXPECT_EQ(logo_.LogoX(), 130);
}

TEST(LogoGlideTable, KeepsItsTellingRowsAndShape) {
  for (GlideRow row : kLogoGlideRows)
    EXPECT_EQ(kLogoGlideTable[row.index], row.column) << row.index;
  for (int i = 1; i < 160; ++i) {
    const int step = kLogoGlideTable[i] - kLogoGlideTable[i - 1];
    EXPECT_GE(step, 0) << i;
    EXPECT_LE(step, 2) << i;
    if (i >= 144) {
      EXPECT_LE(step, 1) << i;
    }
  }
  EXPECT_EQ(kLogoGlideTable[1] - kLogoGlideTable[0] + kLogoGlideTable[2] - kLogoGlideTable[1], 3);
  for (int i = 153; i < 160; ++i) EXPECT_EQ(kLogoGlideTable[i], 130);
  EXPECT_LT(kLogoGlideTable[152], 130);  // exactly seven entries at rest
}

TEST(LogoSheet, FramesKeepTheirTwoLeftmostColumnsAndFrameElevenIsEmpty) {
  machine::Machine pc({});
  LogoScroller logo(pc.cpu());
  const auto sheet = logo.sheet();
  for (int f = 0; f < 12; ++f) {
    const std::size_t origin = LogoScroller::kLogoFrameOffsets[f];
    EXPECT_EQ(origin, static_cast<std::size_t>((f / 4) * 9504 + (f % 4) * 72));
    int drawn = 0;
    for (int row = 0; row < 33; ++row) {
      EXPECT_EQ(sheet[origin + row * 288], 0) << f;
      EXPECT_EQ(sheet[origin + row * 288 + 1], 0) << f;
      for (int x = 0; x < 72; ++x) drawn += sheet[origin + row * 288 + x] != 0;
    }
    if (f == 11) {
      EXPECT_EQ(drawn, 0);
    } else {
      EXPECT_GT(drawn, 300) << "frame " << f << " holds a figure";
    }
  }
  EXPECT_EQ(logo.palette()[0] | logo.palette()[1] | logo.palette()[2], 0);  // entry 0 black
}

}  // namespace
}  // namespace show
