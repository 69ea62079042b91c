#include "app/frontend/output_volume.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace app {
namespace {

std::vector<machine::StereoSample> Loud() {
  return {{32767, -32768}, {1234, -4321}, {-1, 1}, {0, 0}};
}

// Full volume passes the show's sound bit for bit; each step down is quieter than the one
// above it, down to silence; the ends hold.
TEST(OutputVolume, StepsFromUnchangedToSilent) {
  OutputVolume volume;
  std::vector<machine::StereoSample> samples = Loud();
  volume.Apply(samples);
  EXPECT_EQ(samples, Loud());
  volume.Up();
  EXPECT_EQ(volume.percent(), 100);

  int previous = 32767;
  for (int step = 1; step <= 10; ++step) {
    volume.Down();
    EXPECT_EQ(volume.percent(), 100 - step * 10);
    samples = Loud();
    volume.Apply(samples);
    EXPECT_LT(samples[0].left, previous);
    EXPECT_LE(std::abs(samples[0].right + samples[0].left), 1);  // both channels alike
    previous = samples[0].left;
  }
  EXPECT_EQ(samples, (std::vector<machine::StereoSample>(4)));
  volume.Down();
  EXPECT_EQ(volume.percent(), 0);
}

}  // namespace
}  // namespace app
