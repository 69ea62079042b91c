#pragma once

#include <cstdint>
#include <vector>

namespace machine {

struct StereoSample {
  std::int16_t left = 0;
  std::int16_t right = 0;
  friend bool operator==(StereoSample, StereoSample) = default;
};

// A run of output samples at one rate (the card's rate changes with its active voices).
struct AudioBlock {
  std::uint32_t rate_hz = 0;
  std::vector<StereoSample> samples;
};

}  // namespace machine
