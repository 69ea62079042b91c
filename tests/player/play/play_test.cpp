#include <gtest/gtest.h>

#include <fcntl.h>
#include <soxr.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/audio/resampler.h"
#include "app/audio/wav_writer.h"
#include "app/play/module_session.h"
#include "app/play/volume_advice.h"
#include "tests/module/mod_builder.h"
#include "tests/player/play/loud_song.h"
#include "tests/player/player_machine.h"

namespace app {
namespace {

using test_support::LoudSong;
using test_support::ModBuilder;
using test_support::ScratchFolder;

class MemorySink : public SoundSink {
 public:
  std::uint32_t rate_hz() const override { return 44100; }
  bool Write(std::span<const machine::StereoSample> s) override {
    samples.insert(samples.end(), s.begin(), s.end());
    return true;
  }
  bool Finish(std::string&) override { return true; }
  std::vector<machine::StereoSample> samples;
};

class RowLog : public SessionObserver {
 public:
  void OnRow(const PlayedRow& row) override { rows.push_back(row); }
  std::vector<PlayedRow> rows;
};

struct Played {
  SessionResult result;
  std::vector<PlayedRow> rows;
  std::vector<machine::StereoSample> samples;
};

Played Play(const ScratchFolder& folder, const std::vector<std::uint8_t>& bytes,
            PlayOptions options) {
  folder.Write("song.mod", bytes);
  options.module_file = folder.path() / "song.mod";
  MemorySink sink;
  RowLog log;
  ModuleSession session(options, sink, log);
  Played played{session.Run(), log.rows, sink.samples};
  return played;
}

Played Play(const ScratchFolder& folder, const std::vector<std::uint8_t>& bytes,
            std::optional<double> seconds = std::nullopt) {
  PlayOptions options;
  options.seconds = seconds;
  return Play(folder, bytes, options);
}

ModBuilder Song() {
  ModBuilder mod;
  mod.SetSample(1, {64, 0, 64, 0, 64});
  mod.Orders({0, 1}).Cell(0, 0, 0, 1, 428).Cell(1, 0, 1, 1, 214);
  return mod;
}

// Output samples per row at speed 6 and 125 BPM: 60 interrupts of 2386 / 1193182 s.
constexpr double kRowSamples = 60 * 2386.0 / 1193181.8 * 44100;

TEST(PlaySession, SongEndsWhereItWrapsAndEveryRowIsLogged) {
  ScratchFolder folder;
  Played p = Play(folder, Song().Build());
  ASSERT_TRUE(p.result.ok) << p.result.error;
  EXPECT_NE(p.result.end_reason.find("back to order position 0"), std::string::npos);
  ASSERT_EQ(p.rows.size(), 128u);
  EXPECT_NEAR(static_cast<double>(p.rows[0].sample), 61 * 2386.0 / 1193181.8 * 44100, 3.0);
  EXPECT_EQ(p.rows[64].order, 1);
  EXPECT_EQ(p.rows[64].row, 0);
  EXPECT_EQ(p.rows[127].row, 63);
  // The sound stops where the first row would start again.
  double expected_end = static_cast<double>(p.rows[127].sample) + kRowSamples;
  EXPECT_NEAR(static_cast<double>(p.samples.size()), expected_end, 3.0);
  EXPECT_EQ(p.result.samples, p.samples.size());
}

TEST(PlaySession, JumpToTheSamePositionEndsTheSongButAPatternLoopDoesNot) {
  ScratchFolder folder;
  ModBuilder jump = Song();
  jump.Cell(1, 10, 2, 0, 0, 0xB, 0x01);
  Played j = Play(folder, jump.Build());
  ASSERT_TRUE(j.result.ok);
  EXPECT_NE(j.result.end_reason.find("repeats"), std::string::npos) << j.result.end_reason;
  EXPECT_EQ(j.rows.size(), 64u + 11u);

  ModBuilder loop = Song();
  loop.Cell(0, 4, 3, 0, 0, 0xE, 0x60).Cell(0, 7, 3, 0, 0, 0xE, 0x62);
  Played l = Play(folder, loop.Build());
  ASSERT_TRUE(l.result.ok);
  EXPECT_NE(l.result.end_reason.find("back to order position 0"), std::string::npos);
  EXPECT_EQ(l.rows.size(), 128u + 8u);
}

TEST(PlaySession, SpeedZeroEndsTheSongOneRowLater) {
  ScratchFolder folder;
  ModBuilder mod = Song();
  mod.Cell(0, 2, 2, 0, 0, 0xF, 0x00);
  Played p = Play(folder, mod.Build());
  ASSERT_TRUE(p.result.ok);
  EXPECT_NE(p.result.end_reason.find("speed 0"), std::string::npos);
  ASSERT_EQ(p.rows.size(), 3u);
  EXPECT_NEAR(static_cast<double>(p.samples.size()),
              static_cast<double>(p.rows[2].sample) + kRowSamples, 2.0);
}

TEST(PlaySession, TimeLimit) {
  ScratchFolder folder;
  Played p = Play(folder, Song().Build(), 0.5);
  ASSERT_TRUE(p.result.ok);
  EXPECT_EQ(p.samples.size(), 22050u);
  EXPECT_EQ(p.rows.size(), 4u);  // rows at 0.12, 0.24, 0.36 and 0.48 s
}

TEST(PlaySession, ALoudSongClipsAndTheLevelOfTheAdviceDoesNot) {
  ScratchFolder folder;
  Played loud = Play(folder, LoudSong().Build());
  ASSERT_TRUE(loud.result.ok) << loud.result.error;
  const machine::gus::OutputLevels& levels = loud.result.levels;
  EXPECT_NEAR(static_cast<double>(levels.samples), static_cast<double>(loud.samples.size()), 1500);
  EXPECT_GT(static_cast<double>(levels.clipped), 0.005 * static_cast<double>(levels.samples));
  EXPECT_GT(levels.peak, 32768);
  // The count is of the card's saturation: the clipped samples show full scale (the card's
  // count also holds the few it made past the end of the sound).
  std::uint64_t full_scale = 0;
  for (const machine::StereoSample& s : loud.samples) {
    full_scale += (s.left == 32767 || s.left == -32768 || s.right == 32767 || s.right == -32768);
  }
  EXPECT_NEAR(static_cast<double>(full_scale), static_cast<double>(levels.clipped),
              0.05 * static_cast<double>(levels.clipped));
  ASSERT_TRUE(ClippingWarning(levels, 50).has_value());
  EXPECT_NE(ClippingWarning(levels, 50)->find("--volume 50"), std::string::npos);

  std::optional<int> level = LevelWithoutClipping(64, levels.peak);
  ASSERT_TRUE(level.has_value());
  EXPECT_GT(*level, 32);
  PlayOptions options;
  options.volume = *level;
  Played quieter = Play(folder, LoudSong().Build(), options);
  ASSERT_TRUE(quieter.result.ok);
  EXPECT_EQ(quieter.result.levels.clipped, 0u);
  EXPECT_LT(quieter.result.levels.peak, 32768);
  EXPECT_FALSE(ClippingWarning(quieter.result.levels, std::nullopt).has_value());
}

// Halving the level halves a volume table entry's linear value exactly: one exponent step of
// the card, so every gain halves and the sound is the same at half the amplitude.
TEST(PlaySession, VolumeThirtyTwoPlaysAtHalfTheAmplitude) {
  ScratchFolder folder;
  Played full = Play(folder, Song().Build(), 1.0);
  PlayOptions options;
  options.seconds = 1.0;
  options.volume = 32;
  Played half = Play(folder, Song().Build(), options);
  ASSERT_EQ(full.samples.size(), half.samples.size());
  int loud = 0;
  for (std::size_t i = 0; i < full.samples.size(); ++i) {
    ASSERT_NEAR(half.samples[i].left, full.samples[i].left / 2.0, 1.0) << i;
    ASSERT_NEAR(half.samples[i].right, full.samples[i].right / 2.0, 1.0) << i;
    loud += std::abs(full.samples[i].left) > 1000;
  }
  EXPECT_GT(loud, 1000);
}

// The song's end is let pass: the player goes back to position 0 and the song plays again.
TEST(PlaySession, LoopPlaysTheSongAgain) {
  ScratchFolder folder;
  Played once = Play(folder, Song().Build());
  PlayOptions options;
  options.loops = 3;
  Played thrice = Play(folder, Song().Build(), options);
  ASSERT_TRUE(thrice.result.ok);
  ASSERT_EQ(thrice.rows.size(), 3 * once.rows.size());
  EXPECT_EQ(thrice.rows[128].order, 0);
  EXPECT_EQ(thrice.rows[128].row, 0);
  EXPECT_NE(thrice.result.end_reason.find("(pass 3)"), std::string::npos);
  // Each pass after the first is the song without the lead-in before its first row.
  double pass = static_cast<double>(thrice.rows[128].sample - thrice.rows[0].sample);
  EXPECT_NEAR(static_cast<double>(thrice.samples.size()),
              static_cast<double>(once.samples.size()) + 2 * pass, 3.0);
  EXPECT_NEAR(pass, 128 * kRowSamples, 128.0);
}

// The song plays unheard up to the start position, so the speed it set on the way holds.
TEST(PlaySession, StartPositionBeginsTheSoundThereWithTheSongsSpeed) {
  ScratchFolder folder;
  ModBuilder mod = Song();
  mod.Cell(0, 0, 2, 0, 0, 0xF, 0x03);
  PlayOptions options;
  options.start_order = 1;
  Played p = Play(folder, mod.Build(), options);
  ASSERT_TRUE(p.result.ok) << p.result.error;
  ASSERT_EQ(p.rows.size(), 64u);
  EXPECT_EQ(p.rows[0].order, 1);
  EXPECT_EQ(p.rows[0].row, 0);
  EXPECT_LT(p.rows[0].sample, 100u);
  EXPECT_NEAR(static_cast<double>(p.rows[1].sample - p.rows[0].sample), kRowSamples / 2, 2.0);
  EXPECT_NE(p.result.end_reason.find("back to order position 0"), std::string::npos);
}

TEST(PlaySession, StartPositionsTheSongDoesNotPlayAreRefused) {
  ModBuilder unreachable = Song();
  unreachable.Orders({0, 1, 2}).Cell(0, 63, 3, 0, 0, 0xB, 0x00);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int start;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"past the song", Song().Build(), 2, "--start 2 is past the song, which has 2 order"},
      {"never reached", unreachable.Build(), 1, "the song never plays order position 1"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    PlayOptions options;
    options.start_order = c.start;
    Played p = Play(folder, c.bytes, options);
    EXPECT_FALSE(p.result.ok) << c.what;
    EXPECT_TRUE(p.result.bad_options) << c.what;
    EXPECT_NE(p.result.error.find(c.message), std::string::npos)
        << c.what << ": " << p.result.error;
    EXPECT_TRUE(p.samples.empty()) << c.what;
  }
}

struct BadModuleCase {
  const char* what;
  std::vector<std::uint8_t> bytes;
  const char* message;
};

TEST(PlaySession, BadModulesGetAClearMessage) {
  std::vector<std::uint8_t> mtm(1084, 0);
  mtm[0] = 'M', mtm[1] = 'T', mtm[2] = 'M', mtm[32] = 64;
  ModBuilder short_samples = Song();
  std::vector<std::uint8_t> cut = short_samples.Build();
  cut.resize(cut.size() - 10);
  const std::vector<BadModuleCase> cases = {
      {"MTM", mtm, "MTM modules are recognised but not supported"},
      {"no channels", ModBuilder("00CH", 0).Build(), "no channels"},
      {"text", std::vector<std::uint8_t>(2000, 'a'), "not a module"},
      {"empty file", {}, "not a module"},
      {"cut in the samples", cut, "ends before the sample data"},
  };
  for (const BadModuleCase& c : cases) {
    ScratchFolder folder;
    Played p = Play(folder, c.bytes);
    EXPECT_FALSE(p.result.ok) << c.what;
    EXPECT_NE(p.result.error.find(c.message), std::string::npos)
        << c.what << ": " << p.result.error;
    EXPECT_TRUE(p.samples.empty()) << c.what;
  }
}

TEST(PlaySession, SixteenChannelsAreConvertedToTheOutputRate) {
  ScratchFolder folder;
  ModBuilder mod("16CH", 16);
  mod.SetSample(1, {64, 0, 64, 0, 64}).Cell(0, 0, 9, 1, 428);
  Played p = Play(folder, mod.Build(), 1.0);
  ASSERT_TRUE(p.result.ok);
  EXPECT_EQ(p.samples.size(), 44100u);
  // The first row at 61 interrupts, counted in output samples.
  EXPECT_NEAR(static_cast<double>(p.rows[0].sample), 61 * 2386.0 / 1193181.8 * 44100, 3.0);
}

TEST(Resampler, SameRatePassesThroughAndOtherRatesKeepTheirDuration) {
  Resampler resampler(44100);
  machine::AudioBlock same{44100, std::vector<machine::StereoSample>(1000, {100, -100})};
  machine::AudioBlock slow{38587, {}};
  for (int i = 0; i < 38587; ++i) {
    auto v = static_cast<std::int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / 38587));
    slow.samples.push_back({v, v});
  }
  std::vector<machine::StereoSample> out;
  resampler.Convert(std::span(&same, 1), out);
  EXPECT_EQ(out, same.samples);
  out.clear();
  resampler.Convert(std::span(&slow, 1), out);
  resampler.Flush(out);
  EXPECT_NEAR(static_cast<double>(out.size()), 44100, 2);
  int rising = 0;
  for (std::size_t i = 1; i < out.size(); ++i) rising += (out[i - 1].left < 0 && out[i].left >= 0);
  EXPECT_NEAR(rising, 440, 2);
}

// libsoxr's own 16-bit output for the same input: the samples Resampler must give.
std::vector<machine::StereoSample> LibsoxrSixteenBit(const machine::AudioBlock& block,
                                                     double output_rate_hz) {
  soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
  io.flags |= SOXR_NO_DITHER;
  soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  soxr_error_t error = nullptr;
  soxr_t soxr = soxr_create(block.ExactRateHz(), output_rate_hz, 2, &error, &io, &quality, nullptr);
  std::vector<machine::StereoSample> out(block.samples.size() * 2 + 1024);
  std::size_t used = 0, made = 0, drained = 0;
  soxr_process(soxr, block.samples.data(), block.samples.size(), &used, out.data(), out.size(),
               &made);
  soxr_process(soxr, nullptr, 0, nullptr, out.data() + made, out.size() - made, &drained);
  soxr_delete(soxr);
  out.resize(made + drained);
  return out;
}

TEST(Resampler, GivesLibsoxrsOwnSixteenBitSamplesAlsoWhereTheSoundClips) {
  // A card block at 617400 / 16 Hz: a full-scale square wave (its ringing clips) on the left,
  // quiet noise (fractions rounding both ways) on the right.
  machine::AudioBlock block{38587, {}, 617400, 16};
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    auto square = static_cast<std::int16_t>((i / 37) % 2 ? 32767 : -32768);
    auto noise = static_cast<std::int16_t>(static_cast<int>(random() % 201) - 100);
    block.samples.push_back({square, noise});
  }
  std::vector<machine::StereoSample> expected = LibsoxrSixteenBit(block, 44100);
  Resampler resampler(44100);
  std::vector<machine::StereoSample> out;
  resampler.Convert(std::span(&block, 1), out);
  resampler.Flush(out);
  ASSERT_EQ(out.size(), expected.size());
  EXPECT_EQ(out, expected);
  int clipped = 0;
  for (const machine::StereoSample& s : expected) clipped += s.left == 32767 || s.left == -32768;
  EXPECT_GT(clipped, 1000);
}

// Also over a longer file that was there: nothing of it is left.
TEST(WavWriter, HeaderDescribesTheSamples) {
  ScratchFolder folder;
  std::ofstream(folder.path() / "out.wav", std::ios::binary) << std::string(10000, 'x');
  WavWriter writer;
  std::string error;
  ASSERT_TRUE(writer.Open(folder.path() / "out.wav", 22050, error));
  std::vector<machine::StereoSample> samples = {{1, -1}, {0x1234, -0x1234}, {32767, -32768}};
  ASSERT_TRUE(writer.Write(samples));
  ASSERT_TRUE(writer.Close(error));
  std::ifstream in(folder.path() / "out.wav", std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 44u + 12u);
  auto u32 = [&](int at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
  };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(u32(4), 36u + 12u);
  EXPECT_EQ(u32(24), 22050u);
  EXPECT_EQ(u32(28), 22050u * 4);
  EXPECT_EQ(u32(40), 12u);
  EXPECT_EQ(bytes[44 + 4], 0x34);
  EXPECT_EQ(bytes[44 + 5], 0x12);
  EXPECT_EQ(bytes[44 + 10], 0x00);
  EXPECT_EQ(bytes[44 + 11], 0x80);
}

// On standard output: a file (also one opened at an offset) gets its sizes at the end, where
// the header starts; a pipe, or a file opened for appending, cannot be written back to and
// keeps the streaming sizes.
TEST(WavWriter, StandardOutputGetsTheSizesWhereItCan) {
  ScratchFolder folder;
  struct Case {
    const char* what;
    int flags;
    std::string before;  // already in the file
    std::uint32_t data_size;
  };
  const std::vector<machine::StereoSample> samples(1000, {3, -3});
  for (const Case& c : {Case{"file", O_WRONLY | O_CREAT | O_TRUNC, "", 4000},
                        Case{"file at an offset", O_WRONLY | O_CREAT | O_TRUNC, "earlier", 4000},
                        Case{"file appended to", O_WRONLY | O_CREAT | O_APPEND, "", 0xFFFFFFFF},
                        Case{"pipe", -1, "", 0xFFFFFFFF}}) {
    std::filesystem::path path = folder.path() / "out.wav";
    std::filesystem::remove(path);
    int pipe_ends[2] = {-1, -1};
    int fd = -1;
    if (c.flags < 0) {
      ASSERT_EQ(pipe(pipe_ends), 0);
      fcntl(pipe_ends[0], F_SETPIPE_SZ, 1 << 20);
      fd = pipe_ends[1];
    } else {
      fd = open(path.c_str(), c.flags, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(write(fd, c.before.data(), c.before.size()), static_cast<ssize_t>(c.before.size()));
    }
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    close(fd);
    WavWriter writer;
    writer.OpenStandardOutput(22050);
    ASSERT_TRUE(writer.Write(samples));
    std::string error;
    ASSERT_TRUE(writer.Close(error)) << error;
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string bytes;
    if (c.flags < 0) {
      bytes.resize(44 + 4000);
      ASSERT_EQ(read(pipe_ends[0], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      close(pipe_ends[0]);
    } else {
      std::ifstream in(path, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
      ASSERT_TRUE(bytes.starts_with(c.before)) << c.what;
      bytes = bytes.substr(c.before.size());
    }
    ASSERT_EQ(bytes.size(), 44u + 4000u) << c.what;
    auto u32 = [&](std::size_t at) {
      std::uint32_t v = 0;
      for (std::size_t i = 0; i < 4; ++i)
        v |= std::uint32_t{std::uint8_t(bytes[at + i])} << (8 * i);
      return v;
    };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF") << c.what;
    EXPECT_EQ(u32(40), c.data_size) << c.what;
    EXPECT_EQ(u32(4), c.data_size == 0xFFFFFFFF ? 0xFFFFFFFF : 36 + c.data_size) << c.what;
    EXPECT_EQ(u32(24), 22050u) << c.what;
  }
}

}  // namespace
}  // namespace app
