#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "machine/gus/output_levels.h"

namespace app {

// Clipping of a share of the samples up to this is a trace, not worth a warning.
inline constexpr double kClippingTraceShare = 0.0001;

// The highest master level below `level` at which no channel volume plays louder, relative
// to `level`, than 32767 / `peak`: every voice's gain shrinks at least by the factor that
// brings the loudest sum heard at `level` into the 16-bit range. Nothing when even 0 does
// not (a peak of 0 does not clip). The player's levels are not proportional: its volume
// table rounds a x 510 x level to the card's logarithmic steps, so the levels' gains differ
// by channel volume and the least shrinking one decides.
std::optional<int> LevelWithoutClipping(int level, double peak);

// The warning for a run whose output clipped more than a trace, or nothing. `suggested`
// is the level to name.
std::optional<std::string> ClippingWarning(const machine::gus::OutputLevels& levels,
                                           std::optional<int> suggested);

}  // namespace app
