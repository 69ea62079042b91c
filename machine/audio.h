#pragma once

#include <cstdint>
#include <vector>

namespace machine {

// A trivial type, so that runs of samples grow and copy as plain memory; StereoSample{} and a
// vector's new elements are silence.
struct StereoSample {
  std::int16_t left;
  std::int16_t right;
  friend bool operator==(StereoSample, StereoSample) = default;
};

// A run of output samples at one rate (the card's rate changes with its active voices).
struct AudioBlock {
  std::uint32_t rate_hz = 0;  // the exact rate below, rounded down
  std::vector<StereoSample> samples;
  // The exact rate: rate_numerator / rate_denominator Hz (the card runs at 617400 / n).
  std::uint32_t rate_numerator = 0;
  std::uint32_t rate_denominator = 1;

  double ExactRateHz() const {
    return rate_numerator ? static_cast<double>(rate_numerator) / rate_denominator : rate_hz;
  }
};

}  // namespace machine
