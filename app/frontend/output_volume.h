#pragma once

#include <span>

#include "machine/audio.h"

namespace app {

// The loudness of the window's sound, 0 to 100 percent in steps of 10: ours to turn, the show's
// own master volume untouched. The scale follows the ear rather than the amplitude (the gain is
// the cube of the fraction, so each step sounds about as large as the next); at 100 the samples
// pass unchanged.
class OutputVolume {
 public:
  static constexpr int kStepPercent = 10;

  int percent() const { return percent_; }
  void Up();
  void Down();
  void Apply(std::span<machine::StereoSample> samples) const;

 private:
  int percent_ = 100;
};

}  // namespace app
