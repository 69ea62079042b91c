#include <gtest/gtest.h>

#include <vector>

#include "show/player/player_data.h"
#include "show/player/volume_pitch.h"

namespace show {
namespace {

struct VolumeRow {
  int level;
  std::vector<std::uint16_t> entries;  // k = 1, 2, 3, 16, 32, 48, 64
};

TEST(VolumeTable, CardValuesForMasterLevels) {
  const std::vector<VolumeRow> rows = {
      {64, {0x9FF0, 0xAFF0, 0xBBF0, 0xDFF0, 0xEFF0, 0xFBF0, 0xFFF0}},
      {63, {0x9FB0, 0xAFB0, 0xBBC0, 0xDFB0, 0xEFB0, 0xFBC0, 0xFFB0}},
      {32, {0x8FF0, 0x9FF0, 0xABF0, 0xCFF0, 0xDFF0, 0xEBF0, 0xEFF0}},
      {1, {0x3FF0, 0x4FF0, 0x5BF0, 0x7FF0, 0x8FF0, 0x9BF0, 0x9FF0}},
      {0, {0, 0, 0, 0, 0, 0, 0}},
  };
  const int ks[] = {1, 2, 3, 16, 32, 48, 64};
  for (const VolumeRow& row : rows) {
    std::array<std::uint16_t, 65> table = VolumeTableFor(static_cast<std::uint8_t>(row.level));
    EXPECT_EQ(table[0], 0) << row.level;
    for (std::size_t i = 0; i < row.entries.size(); ++i) {
      EXPECT_EQ(table[ks[i]], row.entries[i]) << "level " << row.level << " k " << ks[i];
    }
  }
}

TEST(VolumeTable, EveryLevelRisesWithTheChannelVolume) {
  for (int level = 1; level <= 64; ++level) {
    std::array<std::uint16_t, 65> table = VolumeTableFor(static_cast<std::uint8_t>(level));
    for (int k = 1; k <= 64; ++k) EXPECT_GT(table[k], table[k - 1]) << level << " " << k;
  }
}

struct PitchRow {
  int channels;
  std::uint16_t rate;
  std::uint32_t pitch_constant;
  std::vector<std::uint16_t> values;  // periods 856, 428, 113, 83
};

TEST(PitchModel, OutputRatePitchConstantAndFrequencyValues) {
  const std::vector<PitchRow> rows = {
      {4, 44100, 43692, {102, 204, 772, 1052}},   {8, 44100, 43692, {102, 204, 772, 1052}},
      {14, 44100, 43692, {102, 204, 772, 1052}},  {16, 38587, 49932, {116, 232, 882, 1202}},
      {32, 19293, 99872, {232, 466, 1766, 2406}},
  };
  for (const PitchRow& row : rows) {
    std::uint16_t rate = OutputRateFor(static_cast<std::uint8_t>(row.channels));
    EXPECT_EQ(rate, row.rate) << row.channels;
    SampleRecord record;
    record.BaseRate = 8363;
    record.PitchConstant = PitchConstantFor(8363, rate);
    EXPECT_EQ(record.PitchConstant, row.pitch_constant) << row.channels;
    const int periods[] = {856, 428, 113, 83};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(FrequencyValue(record, static_cast<std::uint16_t>(periods[i])), row.values[i])
          << row.channels << " channels, period " << periods[i];
    }
  }
}

TEST(PitchModel, OutputRateTableIs617400OverTheVoices) {
  for (int k = 0; k < 19; ++k) {
    EXPECT_EQ(PlayerData::OutputRateTable[k], 617400 / (14 + k)) << k;
  }
}

// Periods the stored program would divide by zero or overflow with.
TEST(PitchModel, PeriodZeroHasNoValueAndTinyPeriodsSaturate) {
  SampleRecord record;
  record.PitchConstant = 99872;
  EXPECT_FALSE(FrequencyValue(record, 0));
  EXPECT_EQ(FrequencyValue(record, 1), 0xFFFE);
  EXPECT_EQ(FrequencyValue(record, 3), 0xFFFE);  // 33290, doubled, does not fit 16 bits
  EXPECT_EQ(FrequencyValue(record, 4), 2 * 24968);
}

}  // namespace
}  // namespace show
