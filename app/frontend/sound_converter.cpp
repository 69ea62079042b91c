#include "app/frontend/sound_converter.h"

namespace app {

// Placeholder until the shared resampler is in: passes sound through at its own rate.
struct SoundConverter::State {
  std::uint32_t output_rate_hz;
};

SoundConverter::SoundConverter(std::uint32_t output_rate_hz)
    : state_(std::make_unique<State>(State{output_rate_hz})) {}
SoundConverter::~SoundConverter() = default;

void SoundConverter::Convert(std::span<const machine::AudioBlock> blocks,
                             std::vector<machine::StereoSample>& out) {
  for (const machine::AudioBlock& block : blocks) {
    out.insert(out.end(), block.samples.begin(), block.samples.end());
  }
}

void SoundConverter::Flush(std::vector<machine::StereoSample>&) {}

}  // namespace app
