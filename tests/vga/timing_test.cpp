#include <gtest/gtest.h>

#include <string>

#include "tests/vga/vga_fixture.h"

namespace machine {
namespace {

using vga_test::FrameRecorder;
using vga_test::NoCardConfig;
using vga_test::WaitRetrace;

struct ModeClock {
  std::uint16_t mode;
  std::uint64_t dots_per_frame;  // dots per line x 449 lines
  std::uint64_t period_num, period_den;
};

// 25.175 MHz, 800 x 449 dots (mode 13h); 28.322 MHz, 900 x 449 dots (text mode 03h).
constexpr ModeClock kMode13h{0x13, 800 * 449, 40'000'000, 1007};
constexpr ModeClock kMode03h{0x03, 900 * 449, 500'000'000, 14161};

Picoseconds FrameTime(const ModeClock& clock, std::uint64_t frames) {
  return static_cast<Picoseconds>(static_cast<Uint128>(frames) * clock.dots_per_frame *
                                  clock.period_num / clock.period_den);
}

Picoseconds LinesTime(const ModeClock& clock, std::uint64_t lines) {
  return static_cast<Picoseconds>(static_cast<Uint128>(lines) * (clock.dots_per_frame / 449) *
                                  clock.period_num / clock.period_den);
}

class FrameClock : public ::testing::TestWithParam<ModeClock> {};

// Sees only when frames begin.
class FrameTimes : public FrameSink {
 public:
  void OnFrame(const Frame& frame) override {
    last_number = frame.number;
    last_time = frame.time;
    ++count;
  }
  std::uint64_t count = 0, last_number = 0;
  Picoseconds last_time = 0;
};

// Over 20 virtual seconds every frame begins exactly on the dot clock's grid, so the rate
// is 70.086 Hz (mode 13h) or 70.087 Hz (text) with no drift at all.
TEST_P(FrameClock, FramesBeginOnTheDotClockGridWithoutDrift) {
  const ModeClock& clock = GetParam();
  Machine pc(NoCardConfig());
  FrameTimes recorder;
  pc.vga().SetFrameSink(&recorder);
  pc.cpu().Wait(123 * kMicrosecond);  // the new epoch starts at an odd moment
  vga_test::Int10(pc.cpu(), clock.mode);
  Picoseconds epoch = pc.cpu().Now();
  std::uint64_t first_number = recorder.last_number;
  EXPECT_EQ(recorder.last_time, epoch);
  recorder.count = 0;
  pc.cpu().Wait(20 * kPicosecondsPerSecond);

  std::uint64_t frames = recorder.count + 1;  // the one at the mode set included
  double seconds = 20.0;
  double expected_rate = 1e12 * static_cast<double>(clock.period_den) /
                         static_cast<double>(clock.period_num * clock.dots_per_frame);
  EXPECT_NEAR(static_cast<double>(frames) / seconds, expected_rate, 1.0 / seconds);
  std::uint64_t k = recorder.last_number - first_number;
  EXPECT_EQ(k + 1, frames);
  EXPECT_EQ(recorder.last_time, epoch + FrameTime(clock, k));
}

std::string ModeName(const ::testing::TestParamInfo<ModeClock>& param_info) {
  return param_info.param.mode == 0x13 ? "Mode13h" : "Mode03h";
}

INSTANTIATE_TEST_SUITE_P(Modes, FrameClock, ::testing::Values(kMode13h, kMode03h), ModeName);

TEST(InputStatus, RetraceIsLines412To413AndDisplayDisabledCoversBlanking) {
  Machine pc(NoCardConfig());
  Cpu& cpu = pc.cpu();
  cpu.SetPollSkipping(false);  // the test counts reads: every one is to be made
  FrameRecorder recorder(1);
  pc.vga().SetFrameSink(&recorder);
  vga_test::Int10(cpu, 0x13);
  Picoseconds frame_start = recorder.frames.back().time;

  // Sample status once per bus cycle over one whole frame.
  int retrace = 0, disabled = 0, samples = 0;
  Picoseconds first_retrace = kNever, last_retrace = 0;
  while (cpu.Now() < frame_start + FrameTime(kMode13h, 1)) {
    Picoseconds t = cpu.Now();
    std::uint8_t status = cpu.In8(0x3DA);
    ++samples;
    if (status & 0x08) {
      ++retrace;
      first_retrace = std::min(first_retrace, t);
      last_retrace = t;
      EXPECT_TRUE(status & 0x01) << "retrace lies in vertical blanking";
    }
    if (status & 0x01) ++disabled;
  }
  EXPECT_GE(first_retrace, frame_start + LinesTime(kMode13h, 412));
  EXPECT_LT(first_retrace, frame_start + LinesTime(kMode13h, 412) + kBusCycle);
  EXPECT_LT(last_retrace, frame_start + LinesTime(kMode13h, 414));
  EXPECT_GE(last_retrace, frame_start + LinesTime(kMode13h, 414) - kBusCycle);
  EXPECT_NEAR(retrace, 64, 1);  // two lines of 31.78 us
  // Lines 400-448 entirely, and 160 of every 800 dots on lines 0-399.
  double expected_disabled = samples * (49.0 + 400.0 * 160.0 / 800.0) / 449.0;
  EXPECT_NEAR(disabled, expected_disabled, 0.01 * expected_disabled);
}

TEST(InputStatus, WaitRetraceEnteredDuringRetraceReturnsOneFrameLater) {
  Machine pc(NoCardConfig());
  Cpu& cpu = pc.cpu();
  vga_test::Int10(cpu, 0x13);
  WaitRetrace(cpu);
  Picoseconds first = cpu.Now();
  ASSERT_TRUE(cpu.In8(0x3DA) & 0x08);  // still in the retrace
  WaitRetrace(cpu);
  Picoseconds second = cpu.Now();
  Picoseconds period = FrameTime(kMode13h, 1);
  EXPECT_GE(second - first, period - kBusCycle);
  EXPECT_LE(second - first, period + kBusCycle);
}

TEST(InputStatus, ReadingResetsTheAttributeFlipFlop) {
  Machine pc(NoCardConfig());
  Cpu& cpu = pc.cpu();
  vga_test::Int10(cpu, 0x13);
  cpu.In8(0x3DA);
  cpu.Out8(0x3C0, 0x33);  // index 13h; the next write would be its data
  cpu.In8(0x3DA);         // back to index state
  cpu.Out8(0x3C0, 0x32);  // index 12h
  cpu.Out8(0x3C0, 0x05);  // its data
  cpu.Out8(0x3C0, 0x33);  // index again: the flip-flop toggled after the data
  EXPECT_EQ(cpu.In8(0x3C0), 0x33);
  EXPECT_EQ(cpu.In8(0x3C1), 0x00) << "pel panning untouched";
  cpu.Out8(0x3C0, 0x04);  // data for 13h
  cpu.Out8(0x3C0, 0x32);
  EXPECT_EQ(cpu.In8(0x3C1), 0x05);
  EXPECT_EQ(pc.vga().registers().ac[0x13], 0x04);
}

}  // namespace
}  // namespace machine
