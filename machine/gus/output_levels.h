#pragma once

#include <cstdint>

namespace machine::gus {

// How loud the card's output has been: the samples whose sums did not fit the 16-bit output
// and were saturated (clipped), and the largest sum, in output units. Kept beside the output
// at no cost to it, so that a player can tell when its master volume is too high.
struct OutputLevels {
  std::uint64_t samples = 0;  // stereo samples rendered while the card was audible
  std::uint64_t clipped = 0;  // of those, samples with a side outside -32768..32767
  double peak = 0;            // largest |sum| on either side, 32768 being full scale
};

}  // namespace machine::gus
