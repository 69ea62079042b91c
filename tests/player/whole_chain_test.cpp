#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "machine/audio.h"
#include "machine/time.h"
#include "tests/player/player_machine.h"

namespace show {
namespace {

using test_support::ModBuilder;
using test_support::PlayerMachine;
using test_support::ScratchFolder;

// A looped square wave of 16 points per cycle.
std::vector<std::uint8_t> SquareWave(int bytes) {
  std::vector<std::uint8_t> wave(bytes);
  for (int i = 0; i < bytes; ++i) wave[i] = (i % 16) < 8 ? 0x60 : 0xA0;
  return wave;
}

std::vector<machine::StereoSample> TakeAll(machine::Gus& gus) {
  std::vector<machine::AudioBlock> blocks;
  gus.TakeOutput(blocks);
  std::vector<machine::StereoSample> samples;
  for (const machine::AudioBlock& block : blocks) {
    samples.insert(samples.end(), block.samples.begin(), block.samples.end());
  }
  return samples;
}

std::size_t FirstSound(const std::vector<machine::StereoSample>& s, std::size_t from = 0) {
  for (std::size_t i = from; i < s.size(); ++i) {
    if (s[i].left != 0 || s[i].right != 0) return i;
  }
  return s.size();
}

// Cycles per second of the left channel between two sample indices, from rising zero crossings.
double Pitch(const std::vector<machine::StereoSample>& s, std::size_t from, std::size_t to) {
  std::vector<std::size_t> rising;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (s[i - 1].left < 0 && s[i].left >= 0) rising.push_back(i);
  }
  if (rising.size() < 2) return 0;
  return 44100.0 * static_cast<double>(rising.size() - 1) /
         static_cast<double>(rising.back() - rising.front());
}

// Output samples from the clock's start to the decode of a row: the 6th tick is on the 61st
// interrupt, and a row takes 60 more interrupts at speed 6 (before the first 11-gap).
double RowOnsetSample(int row) {
  double interrupt_s = 2386.0 / 1193181.8;
  return (61 + 60 * row) * interrupt_s * 44100.0;
}

TEST(WholeChain, NotesFromTheFileSoundAtTheirRowsAndPitches) {
  ScratchFolder folder;
  ModBuilder mod;
  mod.SetSample(1, {128, 0, 64, 0, 128, SquareWave(256)});
  mod.Cell(0, 0, 0, 1, 428).Cell(0, 4, 0, 0, 214).Cell(0, 8, 0, 0, 0, 0xC, 0);
  folder.Write("ZMR-PLON.DAT", mod.Build());
  machine::MachineConfig config;
  config.data_dir = folder.path();
  PlayerMachine m(config);
  Player& player = m.player();
  ASSERT_FALSE(player.PlayerLoad(0, "zmr-plon.dat").carry);
  player.PlayerSetMasterVolume(64);
  machine::Gus& gus = *m.pc().gus();
  TakeAll(gus);  // what the card played during the load: silence
  player.PlayerStartClock(2);
  m.cpu().Wait(2 * machine::kPicosecondsPerSecond);
  EXPECT_EQ(gus.OutputRateHz(), 44100u);
  std::vector<machine::StereoSample> out = TakeAll(gus);
  ASSERT_GT(out.size(), 88000u);

  std::size_t onset = FirstSound(out);
  EXPECT_NEAR(static_cast<double>(onset), RowOnsetSample(0), 3.0);
  // Frequency value 204 at 44100 Hz: 204/1024 points per sample, 16 points per cycle.
  double low = 44100.0 * 204 / 1024 / 16;
  double row4 = RowOnsetSample(4);
  EXPECT_NEAR(Pitch(out, onset, static_cast<std::size_t>(row4)), low, low * 0.01);
  double high = 44100.0 * 408 / 1024 / 16;
  double row8 = RowOnsetSample(8);
  EXPECT_NEAR(Pitch(out, static_cast<std::size_t>(row4) + 2, static_cast<std::size_t>(row8)), high,
              high * 0.01);
  // Voice 0 sits at pan 6: more on the left.
  EXPECT_GT(std::abs(out[onset + 20].left), std::abs(out[onset + 20].right));
  // Row 8 sets the volume to 0.
  std::size_t silent = static_cast<std::size_t>(row8) + 3;
  for (std::size_t i = silent; i < silent + 1000; ++i) ASSERT_EQ(out[i].left, 0) << i;
}

TEST(WholeChain, TwoRunsGiveTheSameSamples) {
  auto render = [] {
    ScratchFolder folder;
    ModBuilder mod;
    mod.SetSample(1, {128, 0, 64, 0, 128, SquareWave(256)});
    mod.Cell(0, 0, 0, 1, 300, 0x1, 0x02).Cell(0, 0, 1, 1, 500, 0xA, 0x01);
    folder.Write("SONG.MOD", mod.Build());
    machine::MachineConfig config;
    config.data_dir = folder.path();
    PlayerMachine m(config);
    EXPECT_FALSE(m.player().PlayerLoad(0, "SONG.MOD").carry);
    m.player().PlayerSetMasterVolume(64);
    TakeAll(*m.pc().gus());
    m.player().PlayerStartClock(2);
    m.cpu().Wait(machine::kPicosecondsPerSecond / 2);
    return TakeAll(*m.pc().gus());
  };
  std::vector<machine::StereoSample> first = render();
  EXPECT_EQ(first, render());
  EXPECT_NE(FirstSound(first), first.size());
}

}  // namespace
}  // namespace show
