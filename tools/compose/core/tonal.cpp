// Pitched instruments. Each is rendered with the pitch of its lowest note at the playback
// rate that keeps its whole range in tune (see tuning.h). Looped ones are built from
// partials that make whole cycles within the loop, so the loop repeats without a seam.
#include <algorithm>
#include <array>
#include <cstddef>

#include "tools/compose/core/det_math.h"
#include "tools/compose/core/dsp.h"
#include "tools/compose/core/instruments.h"
#include "tools/compose/core/tuning.h"

namespace compose {

namespace {

constexpr int kPeak = 124;

std::size_t EvenSamples(double seconds, double rate_hz) {
  return static_cast<std::size_t>(seconds * rate_hz / 2.0 + 0.5) * 2;
}

// A loop holding `cycles` cycles of frequency `hz` at `rate_hz`: its even length and the
// frequency those cycles really have.
struct LoopShape {
  std::size_t length = 0;
  double unit_hz = 0.0;
};
LoopShape ShapeLoop(double hz, int cycles, double rate_hz) {
  LoopShape shape;
  shape.length = EvenSamples(cycles / hz, rate_hz);
  shape.unit_hz = cycles * rate_hz / static_cast<double>(shape.length);
  return shape;
}

Instrument Pitched(std::string name, int low_midi, int high_midi, double rate_hz,
                   double rendered_low_hz, std::vector<double> signal, std::size_t loop_start,
                   std::uint8_t volume) {
  Instrument i;
  i.pitched = true;
  i.low_midi = low_midi;
  i.high_midi = high_midi;
  // The rate at which the rendered pitch becomes the low note's exact pitch.
  i.low_note_rate_hz = rate_hz * NoteHz(low_midi) / rendered_low_hz;
  i.sample.name = std::move(name);
  i.sample.data = ToSampleData(signal, kPeak);
  i.sample.volume = volume;
  if (loop_start != 0) {
    i.sample.loop_start = static_cast<std::uint32_t>(loop_start);
    i.sample.loop_length = static_cast<std::uint32_t>(signal.size() - loop_start);
  }
  return i;
}

// Highest harmonic of `hz` worth rendering: below 45% of the render rate, and below
// 17 kHz when the top note of the range plays it.
int HarmonicLimit(double hz, double rate_hz, double range_ratio, int cap) {
  const double by_rate = 0.45 * rate_hz / hz;
  const double by_top = 17000.0 / (hz * range_ratio);
  return std::clamp(static_cast<int>(std::min(by_rate, by_top)), 1, cap);
}

double RangeRatio(int low_midi, int high_midi) {
  return Exp2((high_midi - low_midi) / 12.0);
}

// Rises from 0 to 1 over `seconds` along half a cosine.
double RaisedCosine(double t, double seconds) {
  if (t >= seconds) return 1.0;
  return 0.5 - 0.5 * SineCycles(0.25 + 0.5 * t / seconds);
}

// Falls from 1 at t = 0 to exactly 0 at t = end, shaped like e^(-t/tau).
double SettlingEnvelope(double t, double tau, double end) {
  if (t >= end) return 0.0;
  const double floor = Exp(-end / tau);
  return (Exp(-t / tau) - floor) / (1.0 - floor);
}

}  // namespace

Instrument MakeBass() {
  constexpr int kLow = 28, kHigh = 51;  // E1 to D#3
  const double rate = BestLowNoteRate(kLow, kHigh, 9000.0, 16000.0);
  const LoopShape loop = ShapeLoop(NoteHz(kLow), 2, rate);
  const double f = loop.unit_hz;
  const std::size_t attack = EvenSamples(0.14, rate);
  const int harmonics = HarmonicLimit(f, rate, RangeRatio(kLow, kHigh), 60);
  std::vector<double> s(attack + loop.length);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double env = SettlingEnvelope(t, 0.045, static_cast<double>(attack) / rate);
    const double cutoff = 330.0 + 1700.0 * env;
    const double cycles = static_cast<double>(i) * 2.0 / static_cast<double>(loop.length);
    double v = 0.6 * SineCycles(cycles);  // sub weight on the fundamental
    for (int h = 1; h <= harmonics; ++h)
      v += SawHarmonicWeight(h, f, cutoff) * SineCycles(h * cycles);
    s[i] = v * (0.82 + 0.18 * env) * RaisedCosine(t, 0.002);
  }
  return Pitched("bass", kLow, kHigh, rate, f, std::move(s), attack, 48);
}

Instrument MakePad(Voice which) {
  constexpr int kLow = 52, kHigh = 63;  // chord roots E3 to D#4
  constexpr int kRootCycles = 160;      // loop of about a second; detune of one cycle ≈ 11 cents
  // Just-intonation chord tones as cycles per loop: root, third (or second), fifth, octave.
  std::array<int, 4> tone_cycles = {160, 192, 240, 320};
  std::string name = "pad minor";
  if (which == Voice::kPadMajor) {
    tone_cycles[1] = 200;
    name = "pad major";
  } else if (which == Voice::kPadSus2) {
    tone_cycles[1] = 180;
    name = "pad sus2";
  }
  const double rate = BestLowNoteRate(kLow, kHigh, 10000.0, 16000.0);
  const LoopShape loop = ShapeLoop(NoteHz(kLow), kRootCycles, rate);
  const std::size_t attack = EvenSamples(0.25, rate);
  std::vector<double> s(attack + loop.length, 0.0);
  Noise phases(101 + static_cast<int>(which));
  constexpr std::array<double, 4> kLevels = {1.0, 0.8, 0.8, 0.55};
  for (int tone = 0; tone < 4; ++tone) {
    for (int detune = -1; detune <= 1; ++detune) {
      const int cycles = tone_cycles[tone] + detune;
      const double hz = loop.unit_hz * cycles / kRootCycles;
      const int harmonics = HarmonicLimit(hz, rate, RangeRatio(kLow, kHigh), 40);
      std::vector<double> weights(harmonics + 1), offsets(harmonics + 1);
      for (int h = 1; h <= harmonics; ++h) {
        weights[h] = SawHarmonicWeight(h, hz, 1700.0) * kLevels[tone];
        offsets[h] = phases.Unit();
      }
      for (std::size_t i = 0; i < s.size(); ++i) {
        const double c = static_cast<double>(i) * cycles / static_cast<double>(loop.length);
        double v = 0.0;
        for (int h = 1; h <= harmonics; ++h) v += weights[h] * SineCycles(h * c + offsets[h]);
        s[i] += v;
      }
    }
  }
  for (std::size_t i = 0; i < attack; ++i)
    s[i] *= RaisedCosine(static_cast<double>(i) / rate, 0.25);
  return Pitched(name, kLow, kHigh, rate, loop.unit_hz, std::move(s), attack, 32);
}

Instrument MakeStab(Voice which) {
  constexpr int kLow = 64, kHigh = 75;  // chord roots E4 to D#5
  const bool major = which == Voice::kStabMajor;
  const std::array<double, 4> ratios = {1.0, major ? 1.25 : 1.2, 1.5, 2.0};
  const double rate = BestLowNoteRate(kLow, kHigh, 14000.0, 22000.0);
  const double f = NoteHz(kLow);
  const std::size_t n = EvenSamples(0.55, rate);
  std::vector<double> s(n, 0.0);
  for (double ratio : ratios) {
    for (double detune : {0.996, 1.004}) {
      const double hz = f * ratio * detune;
      const int harmonics = HarmonicLimit(hz, rate, RangeRatio(kLow, kHigh), 30);
      for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double cutoff = 1100.0 + 5200.0 * Exp(-t / 0.07);
        double v = 0.0;
        for (int h = 1; h <= harmonics; ++h)
          v += SawHarmonicWeight(h, hz, cutoff) * SineCycles(h * hz * t);
        s[i] += v;
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    s[i] *= RaisedCosine(t, 0.002) * (0.75 * Exp(-t / 0.14) + 0.25 * Exp(-t / 0.05));
  }
  FadeOutTail(s, EvenSamples(0.06, rate));
  return Pitched(major ? "stab major" : "stab minor", kLow, kHigh, rate, f, std::move(s), 0, 40);
}

Instrument MakeLead() {
  constexpr int kLow = 62, kHigh = 81;  // D4 to A5
  constexpr int kCycles = 208;          // carrier cycles per loop
  constexpr int kVibratoCycles = 4;     // about 5.6 Hz
  constexpr double kDepth = 0.0075;     // ±13 cents
  const double rate = BestLowNoteRate(kLow, kHigh, 10000.0, 16000.0);
  const LoopShape loop = ShapeLoop(NoteHz(kLow), kCycles, rate);
  const std::size_t attack = EvenSamples(0.32, rate);
  const double attack_s = static_cast<double>(attack) / rate;
  const double length = static_cast<double>(loop.length);
  std::vector<double> s(attack + loop.length, 0.0);
  for (int osc = 0; osc < 2; ++osc) {
    const int cycles = kCycles + osc;
    const double hz = loop.unit_hz * cycles / kCycles;
    const int harmonics = HarmonicLimit(hz, rate, RangeRatio(kLow, kHigh), 40);
    const double level = osc == 0 ? 0.62 : 0.38;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      const double x = static_cast<double>(i);
      // Vibrato grows in after the note's start and is steady from the loop on.
      const double depth = kDepth * (t < 0.1 ? 0.0 : RaisedCosine(t - 0.1, attack_s - 0.1));
      const double phase = x * cycles / length + cycles * depth / (2.0 * kPi * kVibratoCycles) *
                                                     SineCycles(x * kVibratoCycles / length);
      double v = 0.0;
      for (int h = 1; h <= harmonics; ++h) {
        const double w = SawHarmonicWeight(h, hz, 3200.0) * (h % 2 ? 1.0 : 0.55);
        v += w * SineCycles(h * phase);
      }
      s[i] += level * v;
    }
  }
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    s[i] *= RaisedCosine(t, 0.006) * (0.84 + 0.16 * SettlingEnvelope(t, 0.08, attack_s));
  }
  return Pitched("lead", kLow, kHigh, rate, loop.unit_hz, std::move(s), attack, 40);
}

Instrument MakePluck() {
  constexpr int kLow = 64, kHigh = 88;  // E4 to E6
  const double rate = BestLowNoteRate(kLow, kHigh, 12000.0, 20000.0);
  const double f = NoteHz(kLow);
  const std::size_t n = EvenSamples(0.36, rate);
  const int harmonics = HarmonicLimit(f, rate, RangeRatio(kLow, kHigh), 14);
  std::vector<double> s(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    double v = 0.0;
    for (int h = 1; h <= harmonics; ++h)
      v += Exp(-t * (5.0 + 1.6 * h * h)) / h * SineCycles(h * f * t);
    s[i] = v * RaisedCosine(t, 0.001) * Exp(-t / 0.22);
  }
  FadeOutTail(s, EvenSamples(0.05, rate));
  return Pitched("pluck", kLow, kHigh, rate, f, std::move(s), 0, 32);
}

Instrument MakeBell() {
  constexpr int kLow = 69, kHigh = 84;  // A4 to C6
  const double rate = BestLowNoteRate(kLow, kHigh, 12000.0, 20000.0);
  const double f = NoteHz(kLow);
  const std::size_t n = EvenSamples(1.7, rate);
  std::vector<double> s(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double index = 1.3 * Exp(-t / 0.35) + 0.25;
    const double fm = SineCycles(f * t + index / (2.0 * kPi) * SineCycles(3.5 * f * t));
    const double body = 0.35 * SineCycles(2.0 * f * t) * Exp(-t / 0.3);
    s[i] = (fm * Exp(-t / 0.6) + body) * RaisedCosine(t, 0.002);
  }
  FadeOutTail(s, EvenSamples(0.2, rate));
  return Pitched("bell", kLow, kHigh, rate, f, std::move(s), 0, 32);
}

}  // namespace compose
