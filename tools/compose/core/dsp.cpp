#include "tools/compose/core/dsp.h"

#include <algorithm>
#include <cmath>

#include "tools/compose/core/det_math.h"

namespace compose {

double Noise::Unit() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  const std::uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
  return static_cast<double>(r >> 11) * (1.0 / 9007199254740992.0);
}

double Noise::Next() {
  return Unit() * 2.0 - 1.0;
}

OnePoleLowpass::OnePoleLowpass(double cutoff_hz, double rate_hz)
    : a_(1.0 - Exp(-2.0 * kPi * cutoff_hz / rate_hz)) {}

double SoftClip(double x) {
  // x / (1 + |x|^2.5)^(1/2.5) would need pow; this rational form is close and exact to compute.
  const double a = std::fabs(x);
  const double y = a < 3.0 ? a * (27.0 + a * a) / (27.0 + 9.0 * a * a) : 1.0;
  return x < 0 ? -y : y;
}

double SawHarmonicWeight(int h, double fundamental_hz, double cutoff_hz) {
  const double r = h * fundamental_hz / cutoff_hz;
  const double r2 = r * r;
  return 1.0 / (h * std::sqrt(1.0 + r2 * r2));
}

std::vector<std::int8_t> ToSampleData(const std::vector<double>& signal, int peak) {
  double largest = 0.0;
  for (double v : signal) largest = std::max(largest, std::fabs(v));
  const double scale = largest > 0.0 ? peak / largest : 0.0;
  std::vector<std::int8_t> data;
  data.reserve(signal.size() + 1);
  for (double v : signal) {
    const double s = v * scale;
    const double r = s < 0 ? -std::floor(-s + 0.5) : std::floor(s + 0.5);
    data.push_back(static_cast<std::int8_t>(std::clamp(r, -127.0, 127.0)));
  }
  if (data.size() % 2) data.push_back(0);
  return data;
}

void FadeOutTail(std::vector<double>& signal, std::size_t samples) {
  samples = std::min(samples, signal.size());
  const std::size_t start = signal.size() - samples;
  for (std::size_t i = 0; i < samples; ++i) {
    const double x = static_cast<double>(i + 1) / static_cast<double>(samples);
    signal[start + i] *= 0.5 + 0.5 * SineCycles(0.25 + 0.5 * x);  // cos(π x) from 1 to -1
  }
}

}  // namespace compose
