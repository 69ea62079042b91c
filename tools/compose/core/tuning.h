#pragma once

#include <cstdint>

// How a period becomes a pitch in the show's player: the card advances 2·⌊43692 / period⌋
// / 1024 sample points per output sample at 44100 Hz (finetune is ignored, every sample
// has the base rate 8363). The quotient is coarse, so every note's period is chosen for
// the rate it needs, not taken from the usual period table, and each instrument's sample
// is rendered at a rate that keeps its notes close to reachable quotients.
namespace compose {

inline constexpr std::uint32_t kPitchConstant = 43692;  // 4 · ⌊8363 · 57600 / 44100⌋
inline constexpr double kRatePerQuotient = 2.0 * 44100.0 / 1024.0;

// Sample points per second that a period plays.
double PlaybackRateHz(std::uint16_t period);

// The period whose playback rate is closest (in ratio) to `rate_hz`.
std::uint16_t PeriodForRate(double rate_hz);

// Largest error in cents, over the notes low..high (MIDI numbers, every semitone), when the
// low note needs playback rate `low_rate_hz`.
double WorstErrorCents(double low_rate_hz, int low_midi, int high_midi);

// The playback rate for the low note, between min and max, that makes the worst error
// over the range smallest. An instrument is rendered at this rate with the low note's pitch.
double BestLowNoteRate(int low_midi, int high_midi, double min_rate_hz, double max_rate_hz);

}  // namespace compose
