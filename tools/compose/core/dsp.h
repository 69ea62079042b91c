#pragma once

#include <cstdint>
#include <vector>

// Small building blocks for synthesising the instruments: a seeded noise source, one-pole
// filters, a soft saturator and the conversion to 8-bit sample data.
namespace compose {

// xorshift64*: the same sequence on every host.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  // Uniform in [-1, 1).
  double Next();
  // Uniform in [0, 1).
  double Unit();

 private:
  std::uint64_t state_;
};

class OnePoleLowpass {
 public:
  OnePoleLowpass(double cutoff_hz, double rate_hz);
  double Process(double x) { return y_ += a_ * (x - y_); }

 private:
  double a_;
  double y_ = 0.0;
};

class OnePoleHighpass {
 public:
  OnePoleHighpass(double cutoff_hz, double rate_hz) : lowpass_(cutoff_hz, rate_hz) {}
  double Process(double x) { return x - lowpass_.Process(x); }

 private:
  OnePoleLowpass lowpass_;
};

// A smooth limiter: odd, monotonic, unity slope at 0, tends to ±1.
double SoftClip(double x);

// Weight of harmonic h of a sawtooth with a gentle second-order low-pass at `cutoff_hz`.
double SawHarmonicWeight(int h, double fundamental_hz, double cutoff_hz);

// Scales `signal` so its largest magnitude becomes `peak` (of 127) and rounds to 8 bits.
// The result has even length (a zero is appended when needed).
std::vector<std::int8_t> ToSampleData(const std::vector<double>& signal, int peak);

// Raised-cosine fade of the last `samples` values to zero.
void FadeOutTail(std::vector<double>& signal, std::size_t samples);

}  // namespace compose
