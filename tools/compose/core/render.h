#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/compose/core/module.h"
#include "tools/compose/core/preview_player.h"
#include "tools/compose/core/score.h"

// From the composition to the finished module: the mix is scaled so that the card's sum
// of sample peaks times volumes never passes 16-bit full scale, and the result is checked.
namespace compose {

struct Soundtrack {
  Module module;
  std::vector<std::uint8_t> image;      // the file
  double scale = 1.0;                   // applied to every level
  double worst_sum = 0.0;               // in 16-bit output units, over the whole song
  std::uint32_t worst_sum_at = 0;       // SyncTicks
  std::vector<double> worst_sum_parts;  // each channel's share
  std::uint32_t song_ticks = 0;         // one pass through the song
};

inline constexpr double kHeadroomLimit = 32000.0;  // of 32767: a little margin

Soundtrack Finish(const Composition& composition, const std::string& name);

// The file as WAV data (16-bit stereo PCM), for the preview.
std::vector<std::uint8_t> WavImage(const std::vector<StereoFrame>& frames, int rate_hz);

}  // namespace compose
