// How the song sounds through the show's player and the card: the first minute, analysed as
// a listener would judge it, and written to first-minute.wav beside the test for a person.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <numeric>
#include <set>
#include <vector>

#include "tests/soundtrack/played_song.h"
#include "tools/compose/core/preview_player.h"
#include "tools/compose/core/render.h"

namespace soundtrack_test {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<double> Mono(const std::vector<machine::StereoSample>& s) {
  std::vector<double> m(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) m[i] = (s[i].left + s[i].right) / 65536.0;
  return m;
}

double RmsDb(const std::vector<double>& x, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += x[i] * x[i];
  return 10.0 * std::log10(sum / static_cast<double>(to - from) + 1e-30);
}

// Power of one frequency in a window (Goertzel).
double Power(const std::vector<double>& x, std::size_t from, std::size_t n, double hz,
             double rate) {
  const double c = 2.0 * std::cos(2.0 * kPi * hz / rate);
  double s1 = 0.0, s2 = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double w =
        0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / static_cast<double>(n));
    const double s0 = x[from + i] * w + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - c * s1 * s2;
}

std::vector<double> Lowpass(const std::vector<double>& x, double hz) {
  const double a = 1.0 - std::exp(-2.0 * kPi * hz / 44100.0);
  std::vector<double> y(x.size());
  double state = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) y[i] = state += a * (x[i] - state);
  return y;
}

double Energy(const std::vector<double>& x) {
  double e = 0.0;
  for (double v : x) e += v * v;
  return e;
}

double Correlation(const std::array<double, 12>& a, const std::array<double, 12>& b) {
  const double ma = std::accumulate(a.begin(), a.end(), 0.0) / 12.0;
  const double mb = std::accumulate(b.begin(), b.end(), 0.0) / 12.0;
  double ab = 0.0, aa = 0.0, bb = 0.0;
  for (std::size_t i = 0; i < 12; ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return ab / std::sqrt(aa * bb);
}

class FirstMinute : public ::testing::Test {
 protected:
  void SetUp() override {
    const PlayedSong& song = PlayTheSong();
    ASSERT_TRUE(song.loaded);
    ASSERT_EQ(song.rate_hz, 44100u);
    ASSERT_EQ(song.first_minute.size(), 60u * 44100u);
    mono_ = Mono(song.first_minute);
  }
  std::vector<double> mono_;
  static constexpr double kRate = 44100.0;
};

TEST(WholePass, NeverReachesFullScaleOnTheCard) {
  const PlayedSong& song = PlayTheSong();
  ASSERT_TRUE(song.loaded);
  EXPECT_EQ(song.full_scale, 0u);
  EXPECT_LT(song.peak, 32767);
  EXPECT_GT(song.peak, 8000);  // and it is not timid either
}

TEST(WholePass, HasNoBarLongSilenceBeforeTheShowEnds) {
  const PlayedSong& song = PlayTheSong();
  ASSERT_TRUE(song.loaded);
  // From the first row to the show's end (about 191 s), every window of a bar (1.54 s,
  // twelve eighths of a second) stays above -45 dBFS.
  const std::size_t first = 1, last = static_cast<std::size_t>(191 * 8);
  ASSERT_GT(song.block_power.size(), last);
  for (std::size_t from = first; from + 12 <= last; ++from) {
    double sum = 0.0;
    for (std::size_t k = from; k < from + 12; ++k) sum += song.block_power[k];
    ASSERT_GT(10.0 * std::log10(sum / 12.0 + 1e-30), -45.0)
        << "quiet bar at " << static_cast<double>(from) / 8 << " s";
  }
}

TEST_F(FirstMinute, IsWrittenForAListener) {
  const PlayedSong& song = PlayTheSong();
  std::vector<compose::StereoFrame> frames;
  for (const auto& s : song.first_minute) frames.push_back({s.left, s.right});
  const auto wav = compose::WavImage(frames, 44100);
  std::ofstream out(PLONDERIJK_SOUNDTRACK_WAV, std::ios::binary);
  out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  EXPECT_TRUE(out.good());
}

TEST_F(FirstMinute, HasAnEvenLevelAndNoSilenceLongerThanABar) {
  const double level = RmsDb(mono_, 0, mono_.size());
  EXPECT_GT(level, -28.0);
  EXPECT_LT(level, -10.0);
  // A bar is 16 rows of about 48 ticks: 1.54 s. Look at every bar-long window from the first
  // row on, a quarter of a second apart.
  const auto bar = static_cast<std::size_t>(1.54 * kRate);
  const auto first_row = static_cast<std::size_t>(61 / 500.0762 * kRate);
  for (std::size_t from = first_row; from + bar <= mono_.size();
       from += static_cast<std::size_t>(kRate / 4)) {
    ASSERT_GT(RmsDb(mono_, from, from + bar), -45.0)
        << "quiet bar at " << static_cast<double>(from) / kRate << " s";
  }
}

TEST_F(FirstMinute, SpreadsOverLowMiddleAndHighNotLikeATestTone) {
  // Shares of the energy below 250 Hz and above 2 kHz (two-pole filters), and between.
  const std::vector<double> low = Lowpass(Lowpass(mono_, 250.0), 250.0);
  std::vector<double> high = mono_;
  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<double> smooth = Lowpass(high, 2000.0);
    for (std::size_t i = 0; i < high.size(); ++i) high[i] -= smooth[i];
  }
  const double total = Energy(mono_);
  const double low_share = Energy(low) / total, high_share = Energy(high) / total;
  EXPECT_GT(low_share, 0.1);
  EXPECT_GT(high_share, 0.005);
  EXPECT_GT(1.0 - low_share - high_share, 0.1);
}

TEST_F(FirstMinute, SoundsInAMinor) {
  // A pitch-class profile of the notes E2 to E6 through the minute, matched against the
  // Krumhansl-Kessler profiles of all 24 keys. The best fit must be A minor or a key one
  // fifth from its scale (the first minute visits D minor and leans on C major's chords);
  // a semitone of mistuning would land a whole five fifths away.
  std::array<double, 12> chroma{};
  constexpr std::size_t kWindow = 8192;
  for (std::size_t from = 0; from + kWindow <= mono_.size(); from += 3 * kWindow) {
    for (int midi = 40; midi <= 88; ++midi) {
      const double hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
      chroma[static_cast<std::size_t>(midi % 12)] += Power(mono_, from, kWindow, hz, kRate);
    }
  }
  constexpr std::array<double, 12> kMajor = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09,
                                             2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
  constexpr std::array<double, 12> kMinor = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53,
                                             2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
  int best_key = -1;
  double best = -2.0;
  for (int key = 0; key < 24; ++key) {
    const auto& profile = key < 12 ? kMajor : kMinor;
    std::array<double, 12> shifted{};
    for (int pc = 0; pc < 12; ++pc)
      shifted[static_cast<std::size_t>(pc)] =
          profile[static_cast<std::size_t>((pc - key % 12 + 12) % 12)];
    const double r = Correlation(chroma, shifted);
    if (r > best) {
      best = r;
      best_key = key;
    }
  }
  // A, D and E minor; C, F and G major.
  const std::set<int> near_a_minor = {12 + 9, 12 + 2, 12 + 4, 0, 5, 7};
  EXPECT_TRUE(near_a_minor.count(best_key))
      << "best key " << best_key << " (0-11 major, 12-23 minor, from C)";
}

}  // namespace
}  // namespace soundtrack_test
