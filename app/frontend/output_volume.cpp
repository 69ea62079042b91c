#include "app/frontend/output_volume.h"

#include <algorithm>
#include <cmath>

namespace app {

void OutputVolume::Up() {
  percent_ = std::min(100, percent_ + kStepPercent);
}

void OutputVolume::Down() {
  percent_ = std::max(0, percent_ - kStepPercent);
}

void OutputVolume::Apply(std::span<machine::StereoSample> samples) const {
  if (percent_ == 100) return;
  double fraction = percent_ / 100.0;
  double gain = fraction * fraction * fraction;
  auto scale = [gain](std::int16_t sample) {
    return static_cast<std::int16_t>(std::lround(sample * gain));
  };
  for (machine::StereoSample& sample : samples) {
    sample.left = scale(sample.left);
    sample.right = scale(sample.right);
  }
}

}  // namespace app
