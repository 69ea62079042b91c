// The song against the show's moments, played by the show's own player and clock.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/soundtrack/composed_timeline.h"
#include "tests/soundtrack/mod_file.h"
#include "tests/soundtrack/played_song.h"
#include "tools/compose/core/show_timeline.h"

namespace soundtrack_test {
namespace {

struct Moment {
  std::string label;
  std::uint32_t sync_ticks;
  bool new_section;
};

// The opening picture's moments are absolute SyncTicks thresholds of that part; the later
// parts' moments come from the show's recorded timeline: each part's start as recorded, the
// moments inside it by its own waits.
std::vector<Moment> ShowMoments() {
  std::vector<Moment> moments = {{"opening", 0, true},    {"flash 2", 3216, true},
                                 {"flash 3", 4872, true}, {"flash 4", 6356, true},
                                 {"flash 5", 9424, true}, {"flash 6", 11058, false}};
  for (int j = 0; j < 16; ++j) {
    moments.push_back(
        {"wipe " + std::to_string(j + 1), 12544u + 192u * static_cast<std::uint32_t>(j), j == 0});
  }
  bool after_opening = false;
  for (const compose::ShowMoment& m : ComposedShowTimeline().moments) {
    after_opening = after_opening || m.label == "card 0";
    if (!after_opening || m.kind == compose::MomentKind::kInfo) continue;
    moments.push_back({m.label, m.sync_ticks, m.kind == compose::MomentKind::kSection});
  }
  return moments;
}

// Samples whose notes are accents: hits and chord stabs that the song keeps for the show's
// moments.
std::set<int> AccentSamples(const ModFile& mod) {
  std::set<int> accents;
  for (std::size_t i = 0; i < mod.samples.size(); ++i) {
    const std::string& n = mod.samples[i].name;
    if (n == "crash" || n == "impact" || n == "tom hit" || n.rfind("stab", 0) == 0) {
      accents.insert(static_cast<int>(i) + 1);
    }
  }
  return accents;
}

class SongAgainstTheShow : public ::testing::Test {
 protected:
  void SetUp() override {
    song_ = &PlayTheSong();
    ASSERT_TRUE(song_->loaded);
    ASSERT_GT(song_->rows.size(), 1000u);
    auto parsed = ParseMod(ReadBytes(SoundtrackPath()));
    ASSERT_TRUE(parsed.has_value());
    mod_ = std::move(*parsed);
  }

  // The index of the row being played at `ticks`: the last one decoded at or before it
  // (-1 before the first).
  int PlayingAt(std::uint32_t ticks) const {
    int index = -1;
    for (std::size_t i = 0; i < song_->rows.size() && song_->rows[i].sync_ticks <= ticks; ++i) {
      index = static_cast<int>(i);
    }
    return index;
  }

  bool HasAccent(int index, const std::set<int>& accents) const {
    if (index < 0 || index >= static_cast<int>(song_->rows.size())) return false;
    const PlayedRow& r = song_->rows[index];
    for (int ch = 0; ch < mod_.channels; ++ch) {
      if (accents.count(mod_.Cell(mod_.orders[r.order], r.row, ch).sample)) return true;
    }
    return false;
  }

  const PlayedSong* song_ = nullptr;
  ModFile mod_;
};

TEST_F(SongAgainstTheShow, FirstRowIsDecodedOnTheSixthTick) {
  EXPECT_EQ(song_->rows.front().sync_ticks, 61u);
  EXPECT_EQ(song_->rows.front().order, 0);
  EXPECT_EQ(song_->rows.front().row, 0);
}

TEST_F(SongAgainstTheShow, AnAccentFallsWithinOneRowOfEveryMoment) {
  const std::set<int> accents = AccentSamples(mod_);
  ASSERT_FALSE(accents.empty());
  for (const Moment& m : ShowMoments()) {
    const int playing = PlayingAt(m.sync_ticks);
    const bool near = HasAccent(playing - 1, accents) || HasAccent(playing, accents) ||
                      HasAccent(playing + 1, accents);
    EXPECT_TRUE(near) << m.label << " at SyncTicks " << m.sync_ticks << ": row playing is number "
                      << playing;
  }
}

TEST_F(SongAgainstTheShow, ANewPatternStartsWithinOneRowOfEveryPictureChange) {
  for (const Moment& m : ShowMoments()) {
    if (!m.new_section) continue;
    const int playing = PlayingAt(m.sync_ticks);
    bool starts = false;
    for (int i = std::max(0, playing - 1); i <= playing + 1; ++i)
      starts = starts || song_->rows[i].row == 0;
    EXPECT_TRUE(starts) << m.label << " at SyncTicks " << m.sync_ticks;
  }
}

TEST_F(SongAgainstTheShow, OnePassOutlastsTheShowAndTheSongThenStartsOver) {
  const std::uint32_t show_end = ComposedShowTimeline().At("end").sync_ticks;
  std::uint32_t loop_at = 0;
  for (std::size_t i = 1; i < song_->rows.size(); ++i) {
    if (song_->rows[i].order == 0 && song_->rows[i].row == 0) {
      loop_at = song_->rows[i].sync_ticks;
      // Seamless: the row before is the song's last, one ordinary row earlier.
      EXPECT_EQ(song_->rows[i - 1].order, mod_.song_length - 1);
      EXPECT_LT(song_->rows[i].sync_ticks - song_->rows[i - 1].sync_ticks, 60u);
      break;
    }
  }
  EXPECT_GT(loop_at, show_end);
}

}  // namespace
}  // namespace soundtrack_test
