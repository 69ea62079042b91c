// The generated module's structure, read from the file the build wrote.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/soundtrack/composed_timeline.h"
#include "tests/soundtrack/mod_file.h"
#include "tests/soundtrack/show_machine.h"
#include "tools/compose/core/render.h"
#include "tools/compose/core/score.h"
#include "tools/compose/core/show_timeline.h"

namespace soundtrack_test {
namespace {

class SoundtrackFile : public ::testing::Test {
 protected:
  void SetUp() override {
    auto parsed = ParseMod(ReadBytes(SoundtrackPath()));
    ASSERT_TRUE(parsed.has_value()) << "not a MOD file: " << SoundtrackPath();
    mod_ = std::move(*parsed);
  }
  ModFile mod_;
};

TEST_F(SoundtrackFile, IsAModOfFourToFourteenChannelsWithNothingMissingOrLeftOver) {
  EXPECT_EQ(mod_.tag, "10CH");
  EXPECT_GE(mod_.channels, 4);
  // Up to 14 channels the card runs at 44100 Hz.
  EXPECT_LE(mod_.channels, 14);
  EXPECT_EQ(mod_.bytes.size(), mod_.expected_size);
}

TEST_F(SoundtrackFile, SongLengthAndOrdersNameStoredPatterns) {
  EXPECT_GE(mod_.song_length, 1);
  EXPECT_LE(mod_.song_length, 128);
  for (int i = mod_.song_length; i < 128; ++i) EXPECT_EQ(mod_.bytes[952 + i], 0) << i;
  for (int p : mod_.orders) EXPECT_LT(p, mod_.pattern_count);
}

// The commands the show's player acts on; the others (arpeggio, vibrato, tremolo, …) it
// accepts and ignores, so the music must not rely on them.
bool ActedOn(const ModCell& c) {
  switch (c.effect) {
    case 0x0:
      return c.param == 0;
    case 0x1:
    case 0x2:
    case 0x3:
    case 0x9:
    case 0xA:
    case 0xB:
    case 0xC:
    case 0xD:
    case 0xF:
      return true;
    case 0xE: {
      const int sub = c.param >> 4;
      return sub == 0x1 || sub == 0x2 || sub == 0x6 || sub == 0xA || sub == 0xB || sub == 0xC ||
             sub == 0xF;
    }
    default:
      return false;
  }
}

TEST_F(SoundtrackFile, EveryEffectIsOneThePlayerActsOn) {
  std::set<int> used;
  for (int p = 0; p < mod_.pattern_count; ++p) {
    for (int row = 0; row < 64; ++row) {
      for (int ch = 0; ch < mod_.channels; ++ch) {
        const ModCell c = mod_.Cell(p, row, ch);
        if (c.effect || c.param) used.insert(c.effect == 0xE ? 0xE0 | c.param >> 4 : c.effect);
        EXPECT_TRUE(ActedOn(c)) << "pattern " << p << " row " << row << " channel " << ch
                                << ": effect " << c.effect << " param " << c.param;
      }
    }
  }
  // What the song does use: tempo, volume settings and slides, breaks, pitch slides.
  EXPECT_TRUE(used.count(0xF) && used.count(0xC) && used.count(0xA) && used.count(0xD))
      << used.size();
}

TEST_F(SoundtrackFile, NotesNameRealSamplesAndPeriodsInsideTheSlideLimits) {
  int notes = 0;
  for (int p : mod_.orders) {
    for (int row = 0; row < 64; ++row) {
      for (int ch = 0; ch < mod_.channels; ++ch) {
        const ModCell c = mod_.Cell(p, row, ch);
        if (c.sample) {
          ASSERT_LE(c.sample, 31);
          EXPECT_GT(mod_.samples[c.sample - 1].length, 0u) << "empty sample " << c.sample;
          ++notes;
        }
        if (c.period) {
          EXPECT_GE(c.period, 83);
          EXPECT_LE(c.period, 832);
        }
      }
    }
  }
  EXPECT_GT(notes, 2000);
}

TEST_F(SoundtrackFile, SamplesFitHalfAMegabyteCard) {
  std::size_t total = 0;
  for (const ModSample& s : mod_.samples) {
    total += s.length;
    if (s.loop_length > 2) {
      EXPECT_LE(s.loop_start + s.loop_length, s.length) << s.name;
    }
  }
  EXPECT_LE(total, 512u * 1024u);
}

TEST_F(SoundtrackFile, LoopingBackToTheStartSetsTheOpeningTempoAgain) {
  bool tempo = false;
  for (int ch = 0; ch < mod_.channels; ++ch) {
    const ModCell c = mod_.Cell(mod_.orders[0], 0, ch);
    tempo = tempo || (c.effect == 0xF && c.param >= 32);
  }
  EXPECT_TRUE(tempo);
}

TEST(SoundtrackGenerator, WritesTheSameBytesEveryTimeAndTheBuildsFileIsThem) {
  const compose::ShowTimeline timeline = ComposedShowTimeline();
  const auto first = compose::Finish(compose::Compose(timeline), "Plonderijk").image;
  const auto second = compose::Finish(compose::Compose(timeline), "Plonderijk").image;
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == second);
  EXPECT_TRUE(first == ReadBytes(SoundtrackPath()));
}

TEST(SoundtrackLoad, TheShowsLoaderTakesTheFileFromTheCurrentDirectory) {
  ShowMachine m;
  ASSERT_TRUE(m.init_ok());
  const show::PlayerLoadResult result = m.player().PlayerLoad(0, "zmr-plon.dat");
  ASSERT_FALSE(result.carry);
  const show::PlayerData& data = m.player().data();
  const std::vector<std::uint8_t> bytes = ReadBytes(SoundtrackPath());
  EXPECT_EQ(data.ModuleFormat, 0);
  EXPECT_EQ(data.ChannelCount, 10);
  EXPECT_EQ(data.SampleCount, 31);
  EXPECT_EQ(data.SongLength, bytes[950]);
}

}  // namespace
}  // namespace soundtrack_test
