#include "app/play/volume_advice.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "machine/gus/gains.h"
#include "show/player/volume_pitch.h"

namespace app {

namespace {

// The card's gain for a volume table entry (its value in bits 15-4).
double Gain(std::uint16_t entry) {
  return static_cast<double>(machine::gus::kVolumeGain[entry >> 4]);
}

// The largest factor by which a channel volume's gain at `lower` exceeds its gain at `level`.
double LargestGainRatio(int lower, int level) {
  std::array<std::uint16_t, 65> from = show::VolumeTableFor(static_cast<std::uint8_t>(level));
  std::array<std::uint16_t, 65> to = show::VolumeTableFor(static_cast<std::uint8_t>(lower));
  double largest = 0;
  for (std::size_t k = 1; k < from.size(); ++k) {
    if (from[k] != 0) largest = std::max(largest, Gain(to[k]) / Gain(from[k]));
  }
  return largest;
}

}  // namespace

std::optional<int> LevelWithoutClipping(int level, double peak) {
  // A sum clips from 32768 on; one unit of margin covers the rounding of the gains.
  constexpr double kLoudestKept = 32767.0;
  for (int lower = level - 1; lower > 0; --lower) {
    if (LargestGainRatio(lower, level) * peak <= kLoudestKept) return lower;
  }
  return std::nullopt;
}

std::optional<std::string> ClippingWarning(const machine::gus::OutputLevels& levels,
                                           std::optional<int> suggested) {
  if (levels.samples == 0) return std::nullopt;
  double share = static_cast<double>(levels.clipped) / static_cast<double>(levels.samples);
  if (share <= kClippingTraceShare) return std::nullopt;
  std::string advice =
      suggested ? fmt::format("; --volume {} clips nothing", *suggested) : std::string();
  return fmt::format(
      "the card's output clipped on {:.2f}% of the samples (loudest {:.0f}% of "
      "full scale){}",
      share * 100, levels.peak / 32768 * 100, advice);
}

}  // namespace app
