// Unpitched and percussive instruments. Each is rendered at the playback rate of the one
// period it is played with, so it sounds exactly as rendered.
#include <algorithm>
#include <cstddef>

#include "tools/compose/core/det_math.h"
#include "tools/compose/core/dsp.h"
#include "tools/compose/core/instruments.h"
#include "tools/compose/core/tuning.h"

namespace compose {

namespace {

constexpr int kPeak = 124;

Instrument Unpitched(std::string name, std::uint16_t period, std::vector<double> signal,
                     std::uint8_t volume) {
  Instrument i;
  i.sample.name = std::move(name);
  i.sample.data = ToSampleData(signal, kPeak);
  i.sample.volume = volume;
  i.period = period;
  return i;
}

std::size_t Samples(double seconds, double rate_hz) {
  return static_cast<std::size_t>(seconds * rate_hz) & ~std::size_t{1};
}

// A cluster of square waves at inharmonic frequencies: the metallic part of cymbals.
double Metal(double t, double base_hz) {
  static constexpr double kRatios[] = {1.0, 1.4471, 1.6170, 1.9265, 2.5028, 2.6637};
  double sum = 0.0;
  for (double r : kRatios) sum += SineCycles(t * base_hz * r) >= 0.0 ? 1.0 : -1.0;
  return sum / 6.0;
}

}  // namespace

Instrument MakeKick() {
  constexpr std::uint16_t kPeriod = 200;
  const double rate = PlaybackRateHz(kPeriod);
  const std::size_t n = Samples(0.38, rate);
  std::vector<double> s(n);
  Noise noise(11);
  OnePoleLowpass click_filter(3000.0, rate);
  double phase = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double freq = 46.0 + 120.0 * Exp(-t / 0.032) + 40.0 * Exp(-t / 0.006);
    phase += freq / rate;
    const double body = SineCycles(phase) * Exp(-t / 0.13) * std::min(1.0, t / 0.0015);
    const double click = click_filter.Process(noise.Next()) * Exp(-t / 0.004) * 0.9;
    s[i] = SoftClip(1.25 * (body + click));
  }
  FadeOutTail(s, Samples(0.04, rate));
  return Unpitched("kick", kPeriod, std::move(s), 64);
}

Instrument MakeSnare() {
  constexpr std::uint16_t kPeriod = 124;
  const double rate = PlaybackRateHz(kPeriod);
  const std::size_t n = Samples(0.30, rate);
  std::vector<double> s(n);
  Noise noise(23);
  OnePoleHighpass high(900.0, rate);
  OnePoleLowpass low(8000.0, rate);
  double p1 = 0.0, p2 = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    p1 += (182.0 + 40.0 * Exp(-t / 0.01)) / rate;
    p2 += 331.0 / rate;
    const double tone =
        0.55 * SineCycles(p1) * Exp(-t / 0.055) + 0.25 * SineCycles(p2) * Exp(-t / 0.03);
    const double hiss =
        low.Process(high.Process(noise.Next())) * (0.9 * Exp(-t / 0.075) + 0.15 * Exp(-t / 0.2));
    s[i] = SoftClip(1.3 * (tone + hiss) * std::min(1.0, t / 0.001));
  }
  FadeOutTail(s, Samples(0.05, rate));
  return Unpitched("snare", kPeriod, std::move(s), 64);
}

Instrument MakeHat(bool open) {
  constexpr std::uint16_t kPeriod = 100;
  const double rate = PlaybackRateHz(kPeriod);
  const std::size_t n = Samples(open ? 0.42 : 0.08, rate);
  std::vector<double> s(n);
  Noise noise(open ? 37 : 31);
  OnePoleHighpass high1(6500.0, rate), high2(6500.0, rate);
  const double decay = open ? 0.13 : 0.024;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double x = 0.75 * noise.Next() + 0.5 * Metal(t, 2100.0);
    s[i] = high2.Process(high1.Process(x)) * Exp(-t / decay) * std::min(1.0, t / 0.0007);
  }
  FadeOutTail(s, Samples(open ? 0.06 : 0.015, rate));
  return Unpitched(open ? "open hat" : "closed hat", kPeriod, std::move(s), 64);
}

Instrument MakeCrash() {
  constexpr std::uint16_t kPeriod = 170;
  const double rate = PlaybackRateHz(kPeriod);
  const std::size_t n = Samples(1.8, rate);
  std::vector<double> s(n);
  Noise noise(41);
  OnePoleHighpass high1(2500.0, rate), high2(1800.0, rate);
  OnePoleLowpass low(9000.0, rate);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double x = 0.8 * noise.Next() + 0.45 * Metal(t, 1340.0) + 0.25 * Metal(t, 463.0);
    const double env = (0.7 * Exp(-t / 0.55) + 0.3 * Exp(-t / 0.08)) * std::min(1.0, t / 0.002);
    s[i] = low.Process(high2.Process(high1.Process(x))) * env;
  }
  FadeOutTail(s, Samples(0.3, rate));
  return Unpitched("crash", kPeriod, std::move(s), 64);
}

Instrument MakeReverseCrash(const Instrument& crash) {
  // The first 1.2 s of the crash backwards: a swell that stops where the crash would hit.
  const double rate = PlaybackRateHz(crash.period);
  const std::size_t n = std::min(crash.sample.data.size(), Samples(1.2, rate));
  std::vector<double> s(n);
  for (std::size_t i = 0; i < n; ++i) s[i] = crash.sample.data[n - 1 - i];
  // Soften the first quarter so it grows out of nothing.
  const std::size_t fade = n / 4;
  for (std::size_t i = 0; i < fade; ++i) s[i] *= static_cast<double>(i) / static_cast<double>(fade);
  return Unpitched("reverse crash", crash.period, std::move(s), 64);
}

Instrument MakeImpact() {
  constexpr std::uint16_t kPeriod = 320;
  const double rate = PlaybackRateHz(kPeriod);
  const std::size_t n = Samples(2.2, rate);
  std::vector<double> s(n);
  Noise noise(53);
  OnePoleLowpass rumble(900.0, rate), rumble2(900.0, rate);
  OnePoleHighpass air(3000.0, rate);
  double phase = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    phase += (36.0 + 50.0 * Exp(-t / 0.09)) / rate;
    const double boom = SineCycles(phase) * Exp(-t / 0.75);
    const double r = noise.Next();
    const double thud = rumble2.Process(rumble.Process(r)) * 2.2 * Exp(-t / 0.25);
    const double top = air.Process(r) * 0.35 * Exp(-t / 0.35);
    s[i] = SoftClip(1.4 * (boom + thud + top) * std::min(1.0, t / 0.002));
  }
  FadeOutTail(s, Samples(0.4, rate));
  return Unpitched("impact", kPeriod, std::move(s), 64);
}

Instrument MakeTom() {
  // Pitched so that a run of hits can climb a scale.
  Instrument tom;
  tom.pitched = true;
  tom.low_midi = 43;   // G2
  tom.high_midi = 62;  // D4
  tom.low_note_rate_hz = BestLowNoteRate(tom.low_midi, tom.high_midi, 9000.0, 16000.0);
  const double rate = tom.low_note_rate_hz;
  const double f0 = NoteHz(tom.low_midi);
  const std::size_t n = Samples(0.5, rate);
  std::vector<double> s(n);
  Noise noise(61);
  OnePoleLowpass soft(2500.0, rate);
  double phase = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    phase += f0 * (1.0 + 0.6 * Exp(-t / 0.035)) / rate;
    const double body = (SineCycles(phase) + 0.25 * SineCycles(2.0 * phase)) * Exp(-t / 0.2);
    const double stick = soft.Process(noise.Next()) * Exp(-t / 0.012) * 0.8;
    s[i] = SoftClip(1.3 * (body + stick) * std::min(1.0, t / 0.001));
  }
  FadeOutTail(s, Samples(0.08, rate));
  tom.sample.name = "tom hit";
  tom.sample.data = ToSampleData(s, kPeak);
  tom.sample.volume = 64;
  return tom;
}

Instrument MakeRiser() {
  // Looped noise: slid upwards in pitch with the period slide, it sweeps like a filter.
  constexpr std::uint16_t kPeriod = 300;
  const double rate = PlaybackRateHz(kPeriod);
  const std::size_t n = Samples(0.3, rate);
  std::vector<double> s(n);
  OnePoleLowpass low(3500.0, rate);
  OnePoleHighpass high(400.0, rate);
  // Two passes so the filters are settled when the kept pass starts, and the loop joins
  // without a step (the last value leads into the first through the filters' state).
  for (int pass = 0; pass < 2; ++pass) {
    Noise repeat(71);
    for (std::size_t i = 0; i < n; ++i) s[i] = high.Process(low.Process(repeat.Next()));
  }
  Instrument i = Unpitched("noise riser", kPeriod, std::move(s), 64);
  i.sample.loop_start = 0;
  i.sample.loop_length = static_cast<std::uint32_t>(i.sample.data.size());
  return i;
}

}  // namespace compose
