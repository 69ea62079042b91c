#pragma once

#include <cstdint>
#include <vector>

#include "tools/compose/core/song.h"

// Fits the song's rows onto the show's moments: every section gets tempo commands (one
// tempo, or two neighbouring ones split at a row) so that the row after it is decoded as
// close as possible to the moment the next section must start.
namespace compose {

// Nominal tempo and row length: Speed 6 at 156 BPM, four rows to a beat of 192 ticks.
inline constexpr int kNominalBpm = 156;
inline constexpr int kSpeed = 6;

// SyncTicks per row at a tempo, on average.
double TicksPerRow(int bpm);

// Rows for a stretch of `ticks`: the multiple of `grid` whose row length is nearest to the
// nominal one.
int RowsFor(double ticks, int grid);

// Places the tempo commands. `targets[i]` is the moment section i + 1 should start;
// the last entry is where the last section should end. Returns the decode moment of every
// row (SyncTicks of the decoding interrupt), plus one entry for the row after the last.
std::vector<std::uint32_t> FitTempos(Song& song, const std::vector<std::uint32_t>& targets);

// The row whose decode moment is nearest to `ticks`.
int NearestRow(const std::vector<std::uint32_t>& row_ticks, std::uint32_t ticks);

}  // namespace compose
