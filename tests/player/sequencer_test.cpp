#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "show/gus/gus_driver.h"
#include "tests/player/song_fixture.h"

namespace show {
namespace {

using test_support::GusRegisterWrite;
using test_support::ModBuilder;
using test_support::SongFixture;
using Trace = std::vector<std::optional<std::uint16_t>>;

constexpr std::uint8_t kControl = 0x00, kFrequency = 0x01, kVolume = 0x09;

// A one-shot sample 1 of 1000 bytes at card address 0, volume 40; a looped sample 2 behind it.
ModBuilder TwoSamples() {
  ModBuilder mod;
  mod.SetSample(1, {500, 0, 40});
  mod.SetSample(2, {500, 0, 50, 100, 200});
  return mod;
}

std::uint16_t Freq(int period) {
  return static_cast<std::uint16_t>(2 * (43692 / period));
}
std::uint16_t Vol(int volume) {
  return VolumeTableFor(64)[volume];
}

std::vector<std::uint8_t> Registers(const std::vector<GusRegisterWrite>& writes, int voice) {
  std::vector<std::uint8_t> regs;
  for (const GusRegisterWrite& w : writes) {
    if (w.voice == voice) regs.push_back(w.reg);
  }
  return regs;
}

const std::vector<std::uint8_t> kRestart = {0x00, 0x02, 0x03, 0x04, 0x05, 0x0A, 0x0B, 0x00};

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Sequencer, FirstRowOnTheSixthTickWritesVolumeFrequencyThenRestart) {
  SongFixture song;
  song.Load(TwoSamples().Cell(0, 0, 1, 1, 428));
  for (int tick = 1; tick <= 5; ++tick) EXPECT_TRUE(song.Tick().empty()) << tick;
  std::vector<GusRegisterWrite> writes = song.Tick();
  GusAddressPair start = GusAddressWords(0), end = GusAddressWords(999);
  const std::vector<GusRegisterWrite> expected = {
      {1, kVolume, Vol(40)}, {1, kFrequency, 204}, {1, kControl, 0x02}, {1, 0x02, start.high},
      {1, 0x03, start.low},  {1, 0x04, end.high},  {1, 0x05, end.low},  {1, 0x0A, start.high},
      {1, 0x0B, start.low},  {1, kControl, 0x00},
  };
  EXPECT_EQ(writes, expected);
  EXPECT_EQ(song.RowsPlayed(), (std::vector<std::pair<int, int>>{{0, 0}}));
}

struct TriggerCase {
  const char* what;
  int sample, period;
  std::vector<std::uint8_t> registers;  // written to voice 0 when row 1 is decoded
};

TEST(Sequencer, WhatACellTriggers) {
  const std::vector<TriggerCase> cases = {
      {"empty cell", 0, 0, {}},
      {"sample and period", 1, 300, Concat({kVolume, kFrequency}, kRestart)},
      {"sample alone: old frequency", 1, 0, Concat({kVolume}, kRestart)},
      {"period on a one-shot sample", 0, 300, Concat({kFrequency}, kRestart)},
      {"period on a looped sample", 0, -300, {kFrequency}},
  };
  for (const TriggerCase& c : cases) {
    SongFixture song;
    int sample = c.period < 0 ? 2 : 1;
    song.Load(TwoSamples()
                  .Cell(0, 0, 0, sample, 428)
                  .Cell(0, 1, 0, c.sample ? sample : 0, c.period < 0 ? -c.period : c.period));
    song.TicksToFirstRow();
    song.Ticks(5);
    EXPECT_EQ(Registers(song.Tick(), 0), c.registers) << c.what;
  }
}

TEST(Sequencer, RowsOfFourChannelsAreSixteenBytesApartAndOtherVoicesStayAlone) {
  SongFixture song;
  song.Load(TwoSamples().Cell(0, 1, 3, 1, 428));
  EXPECT_EQ(song.data().RowBytes, 16);
  EXPECT_EQ(song.data().PatternBytes, 1024);
  EXPECT_EQ(song.data().RowOffset, 1008);
  std::vector<GusRegisterWrite> all = song.TicksToFirstRow();
  for (int t = 0; t < 6; ++t) {
    std::vector<GusRegisterWrite> writes = song.Tick();
    all.insert(all.end(), writes.begin(), writes.end());
  }
  ASSERT_FALSE(all.empty());
  for (const GusRegisterWrite& w : all) EXPECT_EQ(w.voice, 3);
}

TEST(Sequencer, MasterVolumeChangeRewritesEveryChannelBeforeTheRoutines) {
  SongFixture song;
  song.Load(TwoSamples().Cell(0, 0, 0, 1, 428, 0xA, 0x01).Cell(0, 0, 2, 1, 428));
  song.TicksToFirstRow();
  song.data().VolumeTable = VolumeTableFor(32);
  song.data().VolumeTableChanged = 1;
  std::vector<GusRegisterWrite> writes = song.Tick();
  const auto half = VolumeTableFor(32);
  const std::vector<GusRegisterWrite> expected = {
      {0, kVolume, half[40]}, {0, kVolume, half[39]},  // table change, then the slide
      {1, kVolume, half[0]},  {2, kVolume, half[40]}, {3, kVolume, half[0]},
  };
  EXPECT_EQ(writes, expected);
  EXPECT_EQ(song.data().VolumeTableChanged, 0);
  EXPECT_TRUE(Registers(song.Tick(), 1).empty());
}

// Row 0: sample 1 (volume `volume`) at period 428 with the command; the trace covers the six
// ticks of that row, the last being the decode of row 1 (an empty row).
struct TickCase {
  const char* what;
  int effect, parameter;
  int volume;
  std::uint8_t reg;
  Trace expected;
};

void RunTickCases(const std::vector<TickCase>& cases, int period = 428, int sample = 1) {
  for (const TickCase& c : cases) {
    SongFixture song;
    ModBuilder mod;
    mod.SetSample(1, {500, 0, static_cast<std::uint8_t>(c.volume)});
    song.Load(mod.Cell(0, 0, 0, sample, period, c.effect, c.parameter));
    song.TicksToFirstRow();
    EXPECT_EQ(song.Trace(0, c.reg, 6), c.expected) << c.what;
  }
}

TEST(Effects, VolumeSlidesPerTick) {
  const std::optional<std::uint16_t> none;
  RunTickCases({
      {"A0F lowers by 15 and stops at 0",
       0xA,
       0x0F,
       64,
       kVolume,
       {Vol(49), Vol(34), Vol(19), Vol(4), Vol(0), none}},
      {"A10 raises by 1 and stops at 64",
       0xA,
       0x10,
       60,
       kVolume,
       {Vol(61), Vol(62), Vol(63), Vol(64), none, none}},
      {"A3F: both nibbles count",
       0xA,
       0x3F,
       64,
       kVolume,
       {Vol(52), Vol(40), Vol(28), Vol(16), Vol(4), Vol(0)}},
      {"A00 does nothing", 0xA, 0x00, 64, kVolume, {none, none, none, none, none, none}},
  });
}

TEST(Effects, PeriodSlidesPerTick) {
  const std::optional<std::uint16_t> none;
  RunTickCases({
      {"103 lowers the period",
       0x1,
       0x03,
       64,
       kFrequency,
       {Freq(425), Freq(422), Freq(419), Freq(416), Freq(413), Freq(410)}},
      {"203 raises the period",
       0x2,
       0x03,
       64,
       kFrequency,
       {Freq(431), Freq(434), Freq(437), Freq(440), Freq(443), Freq(446)}},
      {"100 writes the same frequency every tick",
       0x1,
       0x00,
       64,
       kFrequency,
       {Freq(428), Freq(428), Freq(428), Freq(428), Freq(428), Freq(428)}},
      {"1FF stops at 83", 0x1, 0xFF, 64, kFrequency, {Freq(173), Freq(83), none, none, none, none}},
      {"2FF stops at 832",
       0x2,
       0xFF,
       64,
       kFrequency,
       {Freq(683), Freq(832), none, none, none, none}},
  });
  RunTickCases({{"2xx from 856 goes to 832",
                 0x2,
                 0x01,
                 64,
                 kFrequency,
                 {Freq(832), none, none, none, none, none}}},
               856);
  // A channel whose Period is still 0 (sample number, no period).
  RunTickCases({{"1xx from period 0 sets 83",
                 0x1,
                 0x05,
                 64,
                 kFrequency,
                 {Freq(83), none, none, none, none, none}},
                {"2xx from period 0 sets 832",
                 0x2,
                 0x05,
                 64,
                 kFrequency,
                 {Freq(832), none, none, none, none, none}}},
               0);
}

TEST(Effects, SlideToNoteMovesTowardsTheTargetAndStopsOnIt) {
  const std::optional<std::uint16_t> none;
  SongFixture song;
  song.Load(TwoSamples()
                .Cell(0, 0, 0, 1, 428)
                .Cell(0, 1, 0, 0, 214, 0x3, 0x40)
                .Cell(0, 2, 0, 0, 428, 0x3, 0x00)    // 300: keeps speed 64
                .Cell(0, 3, 0, 1, 300, 0x3, 0x00));  // with a sample number
  song.TicksToFirstRow();
  song.Ticks(5);
  EXPECT_EQ(song.Trace(0, kFrequency, 6),
            (Trace{none, Freq(364), Freq(300), Freq(236), Freq(214), none}));
  EXPECT_EQ(song.channel(0).Period, 214);
  EXPECT_EQ(song.Trace(0, kFrequency, 6),
            (Trace{none, Freq(278), Freq(342), Freq(406), Freq(428), none}));
  // Row 3's sample number restarts the voice at the old frequency (no write on its decode),
  // and the slide starts from the old period towards the cell's.
  EXPECT_EQ(song.Trace(0, kFrequency, 3), (Trace{none, Freq(364), Freq(300)}));
}

TEST(Effects, SlideToNoteOnARowDecodeRestartsWithoutAFrequencyWrite) {
  SongFixture song;
  song.Load(TwoSamples().Cell(0, 0, 0, 1, 428).Cell(0, 1, 0, 1, 300, 0x3, 0x10));
  song.TicksToFirstRow();
  song.Ticks(5);
  EXPECT_EQ(Registers(song.Tick(), 0), Concat({kVolume}, kRestart));
  EXPECT_EQ(song.channel(0).Period, 428);
  EXPECT_EQ(song.channel(0).PreviousPeriod, 0);  // set by row 0, untouched by row 1
}

struct OffsetCase {
  int parameter;
  std::uint32_t start;
};

TEST(Effects, SampleOffsetStartsIntoTheSampleButNotPastItsEnd) {
  for (const OffsetCase& c : std::vector<OffsetCase>{{0x00, 0}, {0x02, 512}, {0x04, 999}}) {
    SongFixture song;
    song.Load(TwoSamples().Cell(0, 0, 0, 1, 428, 0x9, c.parameter));
    std::vector<GusRegisterWrite> writes = song.TicksToFirstRow();
    GusAddressPair start = GusAddressWords(c.start);
    ASSERT_EQ(writes.size(), 10u);
    EXPECT_EQ(writes[7], (GusRegisterWrite{0, 0x0A, start.high})) << c.parameter;
    EXPECT_EQ(writes[8], (GusRegisterWrite{0, 0x0B, start.low})) << c.parameter;
  }
}

struct FirstTickCase {
  const char* what;
  int effect, parameter;
  int volume, period;
  std::vector<std::uint8_t> registers;  // on row 1's decode
  int channel_volume, channel_period;   // afterwards
};

TEST(Effects, FirstTickCommands) {
  // Row 0 sets sample 1 (volume as given) at period 428; row 1 carries the command.
  const std::vector<FirstTickCase> cases = {
      {"C50 sets 64", 0xC, 0x50, 40, 0, {kVolume}, 64, 428},
      {"C20 sets 32", 0xC, 0x20, 40, 0, {kVolume}, 32, 428},
      {"EA2 up to 64", 0xE, 0xA2, 62, 0, {kVolume}, 64, 428},
      {"EA5 past 64: unchanged", 0xE, 0xA5, 62, 0, {}, 62, 428},
      {"EB3 down to 0", 0xE, 0xB3, 3, 0, {kVolume}, 0, 428},
      {"EB5 below 0: unchanged", 0xE, 0xB5, 3, 0, {}, 3, 428},
      {"E13 adds to the cell period, no restart", 0xE, 0x13, 40, 300, {kFrequency}, 40, 303},
      {"E15 stops at 832", 0xE, 0x15, 40, 830, {kFrequency}, 40, 832},
      {"E25 stops at 83", 0xE, 0x25, 40, 85, {kFrequency}, 40, 83},
      {"E13 without a period does nothing", 0xE, 0x13, 40, 0, {}, 40, 428},
      {"EF0 restarts", 0xE, 0xF0, 40, 0, kRestart, 40, 428},
      {"EC0 does nothing", 0xE, 0xC0, 40, 0, {}, 40, 428},
      {"unsupported 4xx takes the period", 0x4, 0x44, 40, 300, Concat({kFrequency}, kRestart), 40,
       300},
      {"unsupported 8xx takes the period", 0x8, 0x80, 40, 300, Concat({kFrequency}, kRestart), 40,
       300},
      {"unsupported ED5 takes the period", 0xE, 0xD5, 40, 300, Concat({kFrequency}, kRestart), 40,
       300},
      {"E01 takes the period", 0xE, 0x01, 40, 300, Concat({kFrequency}, kRestart), 40, 300},
  };
  for (const FirstTickCase& c : cases) {
    SongFixture song;
    ModBuilder mod;
    mod.SetSample(1, {500, 0, static_cast<std::uint8_t>(c.volume)});
    song.Load(mod.Cell(0, 0, 0, 1, 428).Cell(0, 1, 0, 0, c.period, c.effect, c.parameter));
    song.TicksToFirstRow();
    song.Ticks(5);
    EXPECT_EQ(Registers(song.Tick(), 0), c.registers) << c.what;
    EXPECT_EQ(song.channel(0).ChannelVolume, c.channel_volume) << c.what;
    EXPECT_EQ(song.channel(0).Period, c.channel_period) << c.what;
    if (c.effect == 0xE && ((c.parameter >> 4) == 1 || (c.parameter >> 4) == 2)) {
      EXPECT_EQ(song.channel(0).PreviousPeriod, 0) << c.what;  // from row 0, untouched
    }
  }
}

TEST(Effects, NoteCutStopsTheVoiceOnItsTick) {
  const std::optional<std::uint16_t> none;
  RunTickCases({
      {"EC2 cuts on the second tick",
       0xE,
       0xC2,
       64,
       kControl,
       {none, 0x03, none, none, none, none}},
      {"EC7 at speed 6 never cuts", 0xE, 0xC7, 64, kControl, {none, none, none, none, none, none}},
  });
  SongFixture song;
  song.Load(TwoSamples().Cell(0, 0, 0, 2, 428, 0xE, 0xC1));
  song.TicksToFirstRow();
  EXPECT_EQ(song.Trace(0, kControl, 1), (Trace{0x0B}));  // looped sample: 8 | 3
  EXPECT_EQ(song.channel(0).ChannelVolume, 50);
}

using Rows = std::vector<std::pair<int, int>>;

Rows PlayRows(ModBuilder mod, int rows) {
  SongFixture song;
  song.Load(mod);
  song.Ticks(6 * rows);
  return song.RowsPlayed();
}

TEST(Effects, PositionJumpAndPatternBreak) {
  ModBuilder base;
  base.Orders({0, 1, 2});
  Rows jump = PlayRows(ModBuilder(base).Cell(1, 1, 2, 0, 0, 0xB, 0x00), 68);
  EXPECT_EQ(jump[65], (std::pair{1, 1}));
  EXPECT_EQ(jump[66], (std::pair{0, 0}));  // B00: order 0, row 0, after the current row

  Rows d00 = PlayRows(ModBuilder(base).Cell(0, 2, 0, 0, 0, 0xD, 0x00), 4);
  EXPECT_EQ(d00, (Rows{{0, 0}, {0, 1}, {0, 2}, {1, 0}}));
  Rows d05 = PlayRows(ModBuilder(base).Cell(0, 2, 0, 0, 0, 0xD, 0x05), 4);
  EXPECT_EQ(d05, (Rows{{0, 0}, {0, 1}, {0, 2}, {1, 5}}));
  Rows d10 = PlayRows(ModBuilder(base).Cell(0, 0, 0, 0, 0, 0xD, 0x10), 2);
  EXPECT_EQ(d10, (Rows{{0, 0}, {1, 16}}));  // one number, not two decimal digits
  Rows d40 = PlayRows(ModBuilder(base).Cell(0, 0, 0, 0, 0, 0xD, 0x40), 2);
  EXPECT_EQ(d40, (Rows{{0, 0}, {2, 0}}));  // row 64: row 0 of the position after the next
  Rows wrap = PlayRows(ModBuilder(base).Cell(2, 0, 0, 0, 0, 0xD, 0x03), 2 * 64 + 2);
  EXPECT_EQ(wrap.back(), (std::pair{0, 3}));  // a break on the last position wraps to 0
}

TEST(Effects, PatternLoopPlaysTheMarkedRowsThreeTimes) {
  ModBuilder mod;
  mod.Cell(0, 4, 1, 0, 0, 0xE, 0x60).Cell(0, 7, 1, 0, 0, 0xE, 0x62);
  Rows rows = PlayRows(mod, 18);
  const Rows expected = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 4},
                         {0, 5}, {0, 6}, {0, 7}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}};
  EXPECT_EQ(rows, expected);
}

TEST(Effects, PatternLoopFromRowZeroOfAnotherPosition) {
  ModBuilder mod;
  mod.Orders({0, 1}).Cell(0, 0, 0, 0, 0, 0xE, 0x60).Cell(0, 63, 0, 0, 0, 0xD, 0x00);
  mod.Cell(1, 0, 0, 0, 0, 0xE, 0x61);
  Rows rows = PlayRows(mod, 66);
  EXPECT_EQ(rows[64], (std::pair{1, 0}));
  EXPECT_EQ(rows[65], (std::pair{1, 0}));  // pattern 0 of order 0 again, while the position stays 1
}

TEST(Effects, SpeedAndTempo) {
  SongFixture song;
  song.Load(ModBuilder().Cell(0, 0, 0, 0, 0, 0xF, 0x1F).Cell(0, 1, 0, 0, 0, 0xF, 0x20));
  song.TicksToFirstRow();
  EXPECT_EQ(song.data().Speed, 31);
  song.Ticks(30);
  EXPECT_EQ(song.RowsPlayed().size(), 1u);
  song.Ticks(1);
  EXPECT_EQ(song.RowsPlayed().size(), 2u);
  EXPECT_EQ(song.data().TempoIncrement, 1638);

  struct TempoCase {
    int bpm;
    std::uint16_t increment;
  };
  for (TempoCase c : std::vector<TempoCase>{{125, 6400}, {150, 7681}, {255, 13057}}) {
    SongFixture tempo;
    tempo.Load(ModBuilder().Cell(0, 0, 0, 0, 0, 0xF, c.bpm));
    tempo.TicksToFirstRow();
    EXPECT_EQ(tempo.data().TempoIncrement, c.increment) << c.bpm;
  }
}

TEST(Effects, SpeedZeroHoldsTheRowFor65536Ticks) {
  SongFixture song;
  song.Load(ModBuilder().Cell(0, 0, 0, 0, 0, 0xF, 0x00));
  song.TicksToFirstRow();
  song.Ticks(65535);
  EXPECT_EQ(song.RowsPlayed().size(), 1u);
  song.Ticks(1);
  EXPECT_EQ(song.RowsPlayed().size(), 2u);
}

TEST(Sequencer, MasterLevelZeroSilencesEveryVolumeCommand) {
  SongFixture song;
  song.Load(TwoSamples().Cell(0, 0, 0, 1, 428).Cell(0, 1, 0, 0, 0, 0xC, 0x40));
  song.TicksToFirstRow();
  song.data().VolumeTable = VolumeTableFor(0);
  song.data().VolumeTableChanged = 1;
  EXPECT_EQ(song.Tick(), (std::vector<GusRegisterWrite>{
                             {0, kVolume, 0}, {1, kVolume, 0}, {2, kVolume, 0}, {3, kVolume, 0}}));
  song.Ticks(4);
  EXPECT_EQ(song.Tick(), (std::vector<GusRegisterWrite>{{0, kVolume, 0}}));  // C40 on row 1
}

TEST(Sequencer, SpeedOneRunsTheRoutineOnceBeforeTheNextDecode) {
  SongFixture song;
  song.Load(TwoSamples().Cell(0, 0, 0, 1, 428, 0xF, 0x01).Cell(0, 1, 0, 0, 0, 0x1, 0x02));
  song.TicksToFirstRow();
  const std::optional<std::uint16_t> none;
  // Tick 7 decodes row 1 (slide set up), tick 8 runs it once and decodes row 2.
  EXPECT_EQ(song.Trace(0, kFrequency, 3), (Trace{none, Freq(426), none}));
}

TEST(Sequencer, LastPositionWrapsToTheFirstWithoutAPause) {
  Rows rows = PlayRows(ModBuilder().Orders({0, 1}), 129);
  EXPECT_EQ(rows[127], (std::pair{1, 63}));
  EXPECT_EQ(rows[128], (std::pair{0, 0}));
  Rows single = PlayRows(ModBuilder().Orders({0}), 65);
  EXPECT_EQ(single[64], (std::pair{0, 0}));
}

// Cases the stored program leaves undefined: each must play on without reading or writing
// outside the pattern buffer, the order table or the sample table.
TEST(SequencerLimits, SampleNumberBeyondTheModuleIsIgnored) {
  SongFixture song;
  song.Load(
      TwoSamples().Cell(0, 0, 0, 1, 428).Cell(0, 1, 0, 0xF0 | 0x0A, 0).Cell(0, 2, 0, 200, 300));
  song.TicksToFirstRow();
  song.Ticks(5);
  EXPECT_TRUE(song.Tick().empty());
  EXPECT_EQ(song.channel(0).SampleIndex, 0);
  song.Ticks(5);
  EXPECT_EQ(Registers(song.Tick(), 0), Concat({kFrequency}, kRestart));  // the old sample
}

TEST(SequencerLimits, ChannelWithoutASampleTunesAndStartsNothing) {
  SongFixture song;
  song.Load(TwoSamples()
                .Cell(0, 0, 0, 0, 428, 0x1, 0x02)
                .Cell(0, 0, 1, 0, 0, 0x9, 0x02)
                .Cell(0, 0, 2, 0, 300, 0xC, 0x20));
  std::vector<GusRegisterWrite> writes = song.TicksToFirstRow();
  EXPECT_EQ(writes, (std::vector<GusRegisterWrite>{{2, kVolume, Vol(32)}}));
  EXPECT_TRUE(song.Tick().empty());
  EXPECT_EQ(song.channel(0).Period, 426);
}

TEST(SequencerLimits, SlideToNoteWithoutATargetStaysPut) {
  SongFixture song;
  song.Load(TwoSamples().Cell(0, 0, 0, 1, 0, 0x3, 0x10));
  song.TicksToFirstRow();
  for (int t = 0; t < 6; ++t) EXPECT_TRUE(song.Tick().empty()) << t;
  EXPECT_EQ(song.channel(0).Period, 0);
}

TEST(SequencerLimits, TinyPeriodsSaturateTheFrequency) {
  SongFixture song;
  song.Load(TwoSamples().Cell(0, 0, 0, 1, 1).Cell(0, 0, 1, 1, 2));
  std::vector<GusRegisterWrite> writes = song.TicksToFirstRow();
  EXPECT_EQ(writes[1], (GusRegisterWrite{0, kFrequency, 0xFFFE}));
  EXPECT_EQ(writes[11], (GusRegisterWrite{1, kFrequency, 2 * 21846}));
}

TEST(SequencerLimits, PositionsPastTheSongWrapToTheStart) {
  Rows past = PlayRows(ModBuilder().Orders({0, 1}).Cell(0, 0, 0, 0, 0, 0xB, 0x09), 2);
  EXPECT_EQ(past, (Rows{{0, 0}, {0, 0}}));
  Rows ff = PlayRows(ModBuilder().Orders({0, 1}).Cell(0, 0, 0, 0, 0, 0xB, 0x00), 2);
  EXPECT_EQ(ff, (Rows{{0, 0}, {0, 0}}));
  Rows empty_song = PlayRows(ModBuilder().Orders({1, 0}, 0), 65);
  EXPECT_EQ(empty_song[64], (std::pair{0, 0}));
  Rows long_song =
      PlayRows(ModBuilder().Orders(std::vector<std::uint8_t>(128, 0), 200), 128 * 64 + 1);
  EXPECT_EQ(long_song[127 * 64], (std::pair{127, 0}));
  EXPECT_EQ(long_song[128 * 64], (std::pair{0, 0}));
}

TEST(SequencerLimits, BreakPastTheLastRowEndsThePatternLikeRow64) {
  ModBuilder mod;
  mod.Orders({0, 1, 2}).Cell(0, 0, 0, 0, 0, 0xD, 0x50).Cell(2, 0, 0, 1, 428);
  SongFixture song;
  song.Load(TwoSamples().Orders({0, 1, 2}).Cell(0, 0, 0, 0, 0, 0xD, 0x50).Cell(2, 0, 0, 1, 428));
  song.TicksToFirstRow();
  song.Ticks(5);
  EXPECT_EQ(Registers(song.Tick(), 0), Concat({kVolume, kFrequency}, kRestart));
  EXPECT_EQ(song.RowsPlayed().back(), (std::pair{2, 0}));
}

TEST(SequencerLimits, OrderEntry255PlaysPattern255) {
  SongFixture song;
  // Entry 255 wraps the 8-bit pattern count to 0; the pattern data is there all the same.
  song.Load(TwoSamples().Orders({255, 0}).Cell(255, 0, 0, 1, 428));
  EXPECT_EQ(song.data().PatternCount, 0);
  EXPECT_EQ(Registers(song.TicksToFirstRow(), 0), Concat({kVolume, kFrequency}, kRestart));
  EXPECT_EQ(song.RowsPlayed().back(), (std::pair{0, 0}));
}

}  // namespace
}  // namespace show
