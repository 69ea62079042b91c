// The card's output: volume and pan law, sample-exact register writes, saturation, output
// rate per active voice count.
#include <gtest/gtest.h>

#include <cmath>

#include "machine/gus/gains.h"
#include "tests/gus/card_fixture.h"

namespace machine::gus_test {
namespace {

constexpr std::uint8_t kLoop = 0x08;
constexpr std::uint8_t kSixteenBit = 0x04;
constexpr std::uint16_t kFullVolume = 0xFFF0;

// First sample of an epoch at or after `time` (the one a write at `time` reaches first).
std::uint64_t FirstSampleAtOrAfter(Picoseconds epoch, Picoseconds time, int voices) {
  Uint128 elapsed = static_cast<Uint128>(time - epoch) * 3087;
  Uint128 period = static_cast<Uint128>(5'000'000'000ull) * static_cast<Uint128>(voices);
  return static_cast<std::uint64_t>((elapsed + period - 1) / period);
}

// A looped 16-bit constant at word 0 of bank 1.
void LoopConstant16(CardFixture& card, std::uint8_t voice, std::int16_t value, std::uint16_t volume,
                    std::uint8_t pan) {
  for (int k = 0; k < 4; ++k) {
    card.Poke(0x40000 + 2 * k, static_cast<std::uint8_t>(value));
    card.Poke(0x40000 + 2 * k + 1,
              static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8));
  }
  card.Play(voice, 0x40000, 0x40000, 0x40002, 0x0400, volume, pan, kLoop | kSixteenBit);
}

TEST(Mix, VolumeAndPanGainsFollowTheLaw) {
  struct Row {
    std::uint16_t level;  // 12-bit V
    std::uint8_t pan;
  };
  const Row rows[] = {{0xFFF, 0},  {0xFFF, 15}, {0xFFF, 7}, {0xF00, 0}, {0xE80, 3},
                      {0x800, 11}, {0x400, 0},  {0x001, 0}, {0x000, 0}, {0x000, 15}};
  constexpr std::int16_t kValue = 30000;
  CardFixture card;
  card.Power();
  for (const Row& row : rows) {
    LoopConstant16(card, 0, kValue, static_cast<std::uint16_t>(row.level << 4), row.pan);
    card.cpu().Wait(kMillisecond);
    StereoSample last = card.TakeSamples().back();
    double gain = row.level == 0 ? 0.0 : std::exp2((row.level - 4095) / 256.0);
    double left = kValue * gain * (15 - row.pan) / 15.0;
    double right = kValue * gain * row.pan / 15.0;
    EXPECT_NEAR(last.left, left, 1.0) << "V " << row.level << " pan " << int{row.pan};
    EXPECT_NEAR(last.right, right, 1.0) << "V " << row.level << " pan " << int{row.pan};
    if (row.level == 0) {
      EXPECT_EQ(last, StereoSample{});
    }
  }
}

TEST(Mix, VolumeAndPanWritesLandOnTheExactOutputSample) {
  CardFixture card;
  Cpu& cpu = card.cpu();
  std::vector<std::uint8_t> dc(8, 0x40);
  card.PokeBytes(0, dc);
  card.Power(15);
  // A new epoch at 14 voices starts at the moment of the 0Eh data write.
  cpu.Out8(card.Port(0x103), kActiveVoices);
  Picoseconds epoch = cpu.Now();
  cpu.Out8(card.Port(0x105), 14);
  card.Play(0, 0, 0, 4, 0x0400, kFullVolume, 0, kLoop);

  // Sample 441 falls exactly 10 ms into the epoch: a write at that moment reaches it.
  cpu.Wait(epoch + 10 * kMillisecond - kBusCycle - cpu.Now());
  cpu.Out8(card.Port(0x103), kVolume);
  Picoseconds volume_time = cpu.Now();
  ASSERT_EQ(volume_time, epoch + 10 * kMillisecond);
  cpu.Out16(card.Port(0x104), 0xF000);

  cpu.Wait(3 * kMillisecond + 123 * kMicrosecond);
  cpu.Out8(card.Port(0x103), kPan);
  Picoseconds pan_time = cpu.Now();
  cpu.Out8(card.Port(0x105), 15);
  cpu.Wait(kMillisecond);

  std::vector<AudioBlock> blocks = card.TakeBlocks();
  ASSERT_EQ(blocks.back().rate_hz, 44100u);
  const std::vector<StereoSample>& out = blocks.back().samples;
  std::uint64_t volume_sample = FirstSampleAtOrAfter(epoch, volume_time, 14);
  std::uint64_t pan_sample = FirstSampleAtOrAfter(epoch, pan_time, 14);
  ASSERT_EQ(volume_sample, 441u);
  ASSERT_LT(pan_sample, out.size());
  std::int16_t full = out[volume_sample - 1].left;
  EXPECT_EQ(full, 0x4000);  // unity gain, left
  EXPECT_LT(out[volume_sample].left, full);
  EXPECT_EQ(out[volume_sample].left, out[pan_sample - 1].left);
  EXPECT_EQ(out[pan_sample - 1].right, 0);
  EXPECT_EQ(out[pan_sample].left, 0);
  EXPECT_EQ(out[pan_sample].right, out[pan_sample - 1].left);
}

TEST(Mix, OutputIsTheExactSumShiftedDownRoundingTowardsMinusInfinity) {
  // Two voices at gains that leave fractions: the output is floor(sum / 2^24) of the exact
  // sum of point * gain, never the sum of rounded parts and never rounded towards zero.
  struct Row {
    std::int16_t value;
    std::uint16_t level_a, level_b;  // 12-bit V
    std::uint8_t pan_a, pan_b;
  };
  const Row rows[] = {{-30001, 0xFC3, 0xE01, 4, 11},
                      {-1, 0xFFF, 0xFFF, 7, 7},
                      {-12345, 0x9A7, 0xC55, 0, 15},
                      {23456, 0xF77, 0xD13, 9, 2}};
  CardFixture card;
  card.Power();
  for (const Row& row : rows) {
    LoopConstant16(card, 0, row.value, static_cast<std::uint16_t>(row.level_a << 4), row.pan_a);
    card.Play(1, 0x40000, 0x40000, 0x40002, 0x0400, static_cast<std::uint16_t>(row.level_b << 4),
              row.pan_b, kLoop | kSixteenBit);
    card.TakeSamples();
    card.cpu().Wait(kMillisecond);
    auto exact = [&](auto pan_gain) {
      std::int64_t sum =
          std::int64_t{row.value} * pan_gain(gus::kVolumeGain[row.level_a], row.pan_a) +
          std::int64_t{row.value} * pan_gain(gus::kVolumeGain[row.level_b], row.pan_b);
      return static_cast<std::int16_t>(std::floor(static_cast<double>(sum) / (1 << 24)));
    };
    std::int16_t left = exact(gus::PanLeftGain);
    std::int16_t right = exact(gus::PanRightGain);
    std::vector<StereoSample> samples = card.TakeSamples();
    ASSERT_GT(samples.size(), 40u);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      ASSERT_EQ(samples[i], (StereoSample{left, right}))
          << "value " << row.value << " sample " << i;
    }
  }
}

TEST(Mix, SumSaturatesInsteadOfWrappingAround) {
  CardFixture card;
  card.Poke(0, 0x7F);
  card.Poke(1, 0x7F);
  card.Poke(2, 0x80);
  card.Poke(3, 0x80);
  card.Power();
  for (std::uint8_t v = 0; v < 3; ++v) card.Play(v, 0, 0, 1, 0, kFullVolume, 0, kLoop);
  for (std::uint8_t v = 3; v < 6; ++v) card.Play(v, 2, 2, 3, 0, kFullVolume, 15, kLoop);
  card.cpu().Wait(kMillisecond);
  StereoSample last = card.TakeSamples().back();
  EXPECT_EQ(last.left, 32767);
  EXPECT_EQ(last.right, -32768);
}

TEST(Mix, OutputRateFollowsTheActiveVoices) {
  struct Row {
    std::uint8_t written;
    std::uint32_t rate_hz;
  };
  const Row rows[] = {{14, 44100}, {15, 41160}, {20, 30870}, {28, 22050},  {32, 19293},
                      {1, 44100},  {0, 44100},  {33, 19293}, {0xDF, 19293}};
  CardFixture card;
  card.Power();
  for (const Row& row : rows) {
    card.Reg8(kActiveVoices, row.written);
    EXPECT_EQ(card.gus().OutputRateHz(), row.rate_hz) << "0Eh = " << int{row.written};
  }
}

TEST(Mix, ARateChangeStartsANewBlockAtItsMoment) {
  CardFixture card;
  Cpu& cpu = card.cpu();
  card.Power(14);
  card.TakeBlocks();
  cpu.Wait(kMillisecond);
  cpu.Out8(card.Port(0x103), kActiveVoices);
  Picoseconds change = cpu.Now();
  cpu.Out8(card.Port(0x105), 32);
  cpu.Wait(change + kPicosecondsPerSecond - cpu.Now());
  std::vector<AudioBlock> blocks = card.TakeBlocks();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].rate_hz, 44100u);
  EXPECT_EQ(blocks[1].rate_hz, 19293u);
  // One virtual second at 617400/32 = 19293.75 samples per second.
  EXPECT_EQ(blocks[1].samples.size(), 19294u);
}

TEST(Mix, OutputDoesNotDependOnHowOftenItIsPulled) {
  auto run = [](Picoseconds pull_every) {
    CardFixture card;
    for (std::uint32_t i = 0; i < 64; ++i) {
      card.Poke(i, static_cast<std::uint8_t>(static_cast<std::int8_t>((i * 37) % 200 - 100)));
    }
    card.Power(20);
    card.Play(0, 0, 8, 60, 777, 0xE000, 4, kLoop);
    card.Play(1, 3, 3, 50, 1500, 0xD800, 12, 0);
    std::vector<StereoSample> all;
    Picoseconds end = card.cpu().Now() + 20 * kMillisecond;
    while (card.cpu().Now() < end) {
      card.cpu().Wait(std::min(pull_every, end - card.cpu().Now()));
      std::vector<StereoSample> part = card.TakeSamples();
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  };
  std::vector<StereoSample> once = run(20 * kMillisecond);
  std::vector<StereoSample> often = run(37 * kMicrosecond);
  ASSERT_EQ(often.size(), once.size());
  for (std::size_t i = 0; i < once.size(); ++i) ASSERT_EQ(often[i], once[i]) << "sample " << i;
  EXPECT_GT(std::count_if(once.begin(), once.end(), [](StereoSample s) { return s.left != 0; }),
            100);
}

TEST(Mix, NothingIsHeardUnlessRunningWithTheDacOnAndLineOut) {
  struct Row {
    std::uint8_t reset;
    std::uint8_t mix_control;
    bool heard;
  };
  const Row rows[] = {{0x07, 0x00, true},
                      {0x03, 0x00, true},
                      {0x05, 0x00, false},
                      {0x01, 0x00, false},
                      {0x07, 0x02, false}};
  for (const Row& row : rows) {
    CardFixture card;
    card.Poke(0, 0x40);
    card.Poke(1, 0x40);
    card.Power();
    card.Play(0, 0, 0, 1, 0, kFullVolume, 0, kLoop);
    card.Reg8(kReset, row.reset);
    card.cpu().Out8(card.Port(0), row.mix_control);
    card.cpu().Wait(kMillisecond);
    EXPECT_EQ(card.TakeSamples().back().left != 0, row.heard)
        << "4Ch " << int{row.reset} << " mix " << int{row.mix_control};
  }
}

}  // namespace
}  // namespace machine::gus_test
