#include "tools/compose/core/tempo_fit.h"
#include "tools/compose/core/require.h"

#include <cstdlib>

#include "tools/compose/core/player_clock.h"

namespace compose {

namespace {

// The clock's state after decoding `rows` rows at tempo `bpm`, the first `split` of them
// (the rest at bpm + 1), starting from `clock` about to decode the first. Returns the moment
// the row after them is decoded.
std::uint32_t Simulate(PlayerClock clock, int rows, int bpm, int split) {
  for (int r = 0; r < rows; ++r) {
    clock.NextRowDecode();
    if (r == 0) clock.SetTempo(split > 0 ? bpm : bpm + 1);
    if (r == split && r > 0) clock.SetTempo(bpm + 1);
  }
  return clock.NextRowDecode();
}

}  // namespace

double TicksPerRow(int bpm) {
  return kSpeed * static_cast<double>(kTempoModulus) / TempoIncrementFor(bpm);
}

int RowsFor(double ticks, int grid) {
  const double nominal = ticks / TicksPerRow(kNominalBpm);
  int rows = static_cast<int>(nominal / grid + 0.5) * grid;
  return rows < grid ? grid : rows;
}

std::vector<std::uint32_t> FitTempos(Song& song, const std::vector<std::uint32_t>& targets) {
  const auto& sections = song.sections();
  Require(targets.size() == sections.size(), "one target per section");
  PlayerClock clock;
  std::vector<std::uint32_t> row_ticks;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const Section& s = sections[i];
    const auto target = static_cast<std::int64_t>(targets[i]);
    // End moments fall as the tempo rises: find the pair of neighbouring tempos around the
    // target, then the split row between them.
    int bpm = 100;
    while (bpm < 254 &&
           static_cast<std::int64_t>(Simulate(clock, s.rows, bpm + 1, s.rows)) > target)
      ++bpm;
    int lo = 0, hi = s.rows;  // split = rows: all at bpm (ends late); split = 0: all at bpm + 1
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      if (static_cast<std::int64_t>(Simulate(clock, s.rows, bpm, mid)) > target) {
        hi = mid;
      } else {
        lo = mid;
      }
    }
    const auto error = [&](int split) {
      return std::llabs(static_cast<std::int64_t>(Simulate(clock, s.rows, bpm, split)) - target);
    };
    const int split = error(lo) <= error(hi) ? lo : hi;
    // Commands and the clock walk, row by row.
    for (int r = 0; r < s.rows; ++r) {
      row_ticks.push_back(clock.NextRowDecode());
      if (r == 0) {
        const int first = split > 0 ? bpm : bpm + 1;
        song.Global(s.first_row, 0xF, first);
        clock.SetTempo(first);
      }
      if (r == split && r > 0 && split < s.rows) {
        song.Global(s.first_row + r, 0xF, bpm + 1);
        clock.SetTempo(bpm + 1);
      }
    }
  }
  row_ticks.push_back(clock.NextRowDecode());
  return row_ticks;
}

int NearestRow(const std::vector<std::uint32_t>& row_ticks, std::uint32_t ticks) {
  int best = 0;
  std::int64_t best_distance = -1;
  for (std::size_t r = 0; r < row_ticks.size(); ++r) {
    const std::int64_t d =
        std::llabs(static_cast<std::int64_t>(row_ticks[r]) - static_cast<std::int64_t>(ticks));
    if (best_distance < 0 || d < best_distance) {
      best_distance = d;
      best = static_cast<int>(r);
    }
  }
  return best;
}

}  // namespace compose
