#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "machine/audio.h"

namespace app {

// The card's sound, in blocks at its own (occasionally changing) rate, at one fixed output
// rate. Blocks already at the output rate pass through unchanged; others go through libsoxr.
class Resampler {
 public:
  explicit Resampler(std::uint32_t output_rate_hz);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  std::uint32_t output_rate_hz() const { return output_rate_hz_; }

  // Whether the block is at the output rate: Convert would append it as it is.
  bool PassesThrough(const machine::AudioBlock& block) const {
    return block.ExactRateHz() == output_rate_hz_;
  }
  // Appends the converted blocks to `out`.
  void Convert(std::span<const machine::AudioBlock> blocks,
               std::vector<machine::StereoSample>& out);
  // The end of the sound: appends what the filter still holds.
  void Flush(std::vector<machine::StereoSample>& out);

 private:
  struct Filter;
  void Resample(const machine::AudioBlock& block, std::vector<machine::StereoSample>& out);

  std::uint32_t output_rate_hz_;
  std::unique_ptr<Filter> filter_;  // for the current input rate, while one is needed
};

}  // namespace app
