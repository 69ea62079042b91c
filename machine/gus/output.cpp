// The card's output: voices mixed in a wide accumulator, saturated to 16-bit stereo.
#include <algorithm>
#include <array>

#include "machine/gus/gains.h"
#include "machine/gus/gus.h"
#include "machine/gus/mixer.h"

namespace machine {

namespace {
constexpr int kChunk = 256;
constexpr std::uint8_t kRun = 0x01;
constexpr std::uint8_t kDacEnable = 0x02;
constexpr std::uint8_t kLineOutDisabled = 0x02;

std::int16_t Saturate(std::int64_t sum) {
  std::int64_t value = sum >> gus::kGainFractionBits;
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767));
}
}  // namespace

void Gus::TakeOutput(std::vector<AudioBlock>& out) {
  RenderToNow();
  for (AudioBlock& block : pending_) {
    if (!block.samples.empty()) out.push_back(std::move(block));
  }
  pending_.clear();
  clock_.DescribeRate(pending_.emplace_back());
}

bool Gus::Audible() const {
  // Nothing is heard unless the synthesizer runs, its DAC is on and line out is enabled.
  return (reset_ & (kRun | kDacEnable)) == (kRun | kDacEnable) &&
         !(mix_control_ & kLineOutDisabled);
}

void Gus::RenderToNow() {
  std::uint64_t due = clock_.SamplesBefore(scheduler_.Now());
  if (due > clock_.Produced()) Render(due - clock_.Produced());
}

void Gus::Render(std::uint64_t count) {
  std::vector<StereoSample>& samples = pending_.back().samples;
  std::size_t first = samples.size();
  samples.resize(first + count);
  clock_.AddProduced(count);
  if (!(reset_ & kRun)) return;  // halted: voices stand still, the output is silent

  bool audible = Audible();
  int active = clock_.Voices();
  std::array<std::int64_t, 2 * kChunk> accumulator;
  StereoSample* out = samples.data() + first;
  while (count > 0) {
    int chunk = static_cast<int>(std::min<std::uint64_t>(count, kChunk));
    std::fill_n(accumulator.begin(), 2 * chunk, 0);
    for (int v = 0; v < active; ++v) {
      gus::MixVoice(voices_[v], memory_.Data(), accumulator.data(), chunk);
    }
    if (audible) {
      for (int i = 0; i < chunk; ++i) {
        out[i] = StereoSample{Saturate(accumulator[2 * i]), Saturate(accumulator[2 * i + 1])};
      }
    }
    out += chunk;
    count -= static_cast<std::uint64_t>(chunk);
  }
}

}  // namespace machine
