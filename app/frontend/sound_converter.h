#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "machine/audio.h"

namespace app {

// The card's sound (blocks at its own, changing rate) at one fixed rate for the outputs.
class SoundConverter {
 public:
  explicit SoundConverter(std::uint32_t output_rate_hz);
  ~SoundConverter();

  // Appends the blocks, converted, to `out`.
  void Convert(std::span<const machine::AudioBlock> blocks,
               std::vector<machine::StereoSample>& out);
  // The end of the sound: appends what the conversion still holds.
  void Flush(std::vector<machine::StereoSample>& out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace app
