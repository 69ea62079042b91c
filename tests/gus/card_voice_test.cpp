// Voices: pitch from the frequency value, loop and stop at the end, interpolation, 16-bit data,
// volume ramps.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/gus/card_fixture.h"

namespace machine::gus_test {
namespace {

constexpr std::uint16_t kFullVolume = 0xFFF0;
constexpr std::uint8_t kLoop = 0x08;
constexpr std::uint8_t kSixteenBit = 0x04;

// One cycle of a sine in `points` signed bytes, followed by its first point again so the
// point after the loop end interpolates smoothly.
std::vector<std::uint8_t> SineCycle(int points) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i <= points; ++i) {
    double value = 100.0 * std::sin(2.0 * std::numbers::pi * (i % points) / points);
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(std::lround(value))));
  }
  return bytes;
}

int RisingZeroCrossings(const std::vector<StereoSample>& samples) {
  int crossings = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1].left < 0 && samples[i].left >= 0) ++crossings;
  }
  return crossings;
}

struct PitchCase {
  std::uint8_t voices;
  std::uint32_t rate_hz;
};

class LoopedCyclePitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(LoopedCyclePitch, PlaysAtTheRateTheFrequencyValueGives) {
  const PitchCase& param = GetParam();
  constexpr int kPoints = 32;
  constexpr std::uint16_t kFrequency = 1000;  // 1000/1024 points per output sample
  CardFixture card;
  card.PokeBytes(0x1000, SineCycle(kPoints));
  card.Power(param.voices);
  card.Play(0, 0x1000, 0x1000, 0x1000 + kPoints, kFrequency, kFullVolume, 0, kLoop);
  card.TakeSamples();

  card.cpu().Wait(kPicosecondsPerSecond);
  std::vector<AudioBlock> blocks = card.TakeBlocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].rate_hz, param.rate_hz);
  double exact_rate_hz = 617400.0 / param.voices;
  EXPECT_NEAR(static_cast<double>(blocks[0].samples.size()), exact_rate_hz, 1.0);

  // One virtual second of output holds one cycle per 32 points played.
  double expected_hz = exact_rate_hz * kFrequency / 1024.0 / kPoints;
  EXPECT_NEAR(RisingZeroCrossings(blocks[0].samples), expected_hz, 1.0);
}

INSTANTIATE_TEST_SUITE_P(ActiveVoices, LoopedCyclePitch,
                         ::testing::Values(PitchCase{14, 44100}, PitchCase{32, 19293}));

TEST(Voice, OneShotStopsAtItsEndAndIsSilentAfter) {
  CardFixture card;
  std::vector<std::uint8_t> dc(120, 0x40);
  card.PokeBytes(0, dc);
  card.Power();
  card.TakeSamples();
  card.Play(3, 0, 0, 100, 0x0400, kFullVolume, 0, 0);
  card.cpu().Wait(10 * kMillisecond);
  std::vector<StereoSample> samples = card.TakeSamples();

  // One point per update from 0 to 99: exactly 100 samples sound, then the voice stops.
  int sounding = 0;
  std::size_t first = samples.size(), last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i].left != 0) {
      ++sounding;
      first = std::min(first, i);
      last = i;
    }
  }
  EXPECT_EQ(sounding, 100);
  EXPECT_EQ(last - first + 1, 100u);
  card.Voice(3);
  EXPECT_EQ(card.Read8(0x80) & 0x01, 0x01);  // stopped by the card
  EXPECT_EQ(card.Read16(0x8A), 0);           // position clamped to the end address 100
  EXPECT_EQ(card.Read16(0x8B), 100 << 9);
}

TEST(Voice, LoopContinuesAtLoopStartWithTheOvershoot) {
  CardFixture card;
  // Points 0..9 hold their own index: the output shows which point each update fetched.
  for (std::uint8_t i = 0; i < 12; ++i) card.Poke(i, i);
  card.Power();
  card.TakeSamples();
  // 1.5 points per update from 0, loop 4..10: positions 0, 1.5, 3, 4.5, 6, 7.5, 9, then
  // 10.5 passes the end by 0.5 and continues at 4.5.
  card.Play(0, 0, 4, 10, 0x0600, kFullVolume, 0, kLoop);
  card.cpu().Wait(kMillisecond);
  std::vector<StereoSample> samples = card.TakeSamples();
  std::vector<double> points;
  for (const StereoSample& s : samples) {
    if (s.left != 0 || !points.empty()) points.push_back(s.left / 256.0);
  }
  // The first sample (position 0) is silent; the next ones interpolate between the bytes.
  std::vector<double> expected = {1.5, 3, 4.5, 6, 7.5, 9, 4.5, 6, 7.5, 9, 4.5};
  ASSERT_GE(points.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(points[i], expected[i], 0.02) << "update " << i + 1;
  }
}

TEST(Voice, SixteenBitDataIsFetchedAsWordsThroughTheTranslatedAddress) {
  CardFixture card;
  // Words 1000, 2000, ... at physical 40000h: the register address of 40000h + 2k is 40000h + k.
  for (int k = 0; k < 8; ++k) {
    auto word = static_cast<std::uint16_t>(1000 * (k + 1));
    card.Poke(0x40000 + 2 * k, static_cast<std::uint8_t>(word));
    card.Poke(0x40000 + 2 * k + 1, static_cast<std::uint8_t>(word >> 8));
  }
  card.Power();
  card.TakeSamples();
  card.Play(0, 0x40000, 0x40000, 0x40006, 0x0400, kFullVolume, 0, kSixteenBit);
  card.cpu().Wait(kMillisecond);
  std::vector<StereoSample> samples = card.TakeSamples();
  std::vector<int> sounding;
  for (const StereoSample& s : samples) {
    if (s.left != 0) sounding.push_back(s.left);
  }
  EXPECT_EQ(sounding, (std::vector<int>{1000, 2000, 3000, 4000, 5000, 6000}));
}

TEST(Voice, VolumeRampRunsToItsEndAndStops) {
  CardFixture card;
  card.Power();
  card.Voice(5);
  card.Reg16(kVolume, 0x1000);    // V = 100h
  card.Reg8(kRampStart, 0x10);    // 100h
  card.Reg8(kRampEnd, 0xF0);      // F00h
  card.Reg8(kRampRate, 0x10);     // 16 per update
  card.Reg8(kRampControl, 0x00);  // start, increasing
  Picoseconds started = card.cpu().Now();
  // (F00h - 100h) / 16 = 224 updates at 44100 Hz: just over 5 ms.
  card.cpu().Wait(5 * kMillisecond - (card.cpu().Now() - started));
  EXPECT_EQ(card.Read8(0x8D) & 0x01, 0);
  card.cpu().Wait(kMillisecond);
  EXPECT_EQ(card.Read8(0x8D) & 0x01, 0x01);
  EXPECT_EQ(card.Read16(0x89), 0xF000);
}

TEST(Voice, StoppedRampKeepsTheVolume) {
  CardFixture card;
  card.Power();
  card.Voice(1);
  card.Reg16(kVolume, 0x8880);
  card.Reg8(kRampRate, 0x3F);
  card.Reg8(kRampControl, 0x03);
  card.cpu().Wait(kMillisecond);
  EXPECT_EQ(card.Read16(0x89), 0x8880);
}

}  // namespace
}  // namespace machine::gus_test
