#pragma once

#include <cstdint>

#include "machine/audio.h"
#include "machine/time.h"

namespace machine::gus {

// When the card's output samples fall. The GF1 services one voice every 5e9/3087 ps, so with
// n active voices it produces a stereo sample every n such slots (617400 / n per second).
// An epoch starts at a change of n: sample k of the epoch is at epoch + k * n * 5e9/3087 ps,
// computed from k itself so the rate never drifts.
class OutputClock {
 public:
  void Restart(Picoseconds epoch, int voices) {
    epoch_ = epoch;
    voices_ = voices;
    produced_ = 0;
  }

  int Voices() const { return voices_; }
  Picoseconds Epoch() const { return epoch_; }
  std::uint32_t RateHz() const { return 617400u / static_cast<std::uint32_t>(voices_); }
  void DescribeRate(AudioBlock& block) const {
    block.rate_hz = RateHz();
    block.rate_numerator = 617400u;
    block.rate_denominator = static_cast<std::uint32_t>(voices_);
  }

  // Samples of this epoch produced so far.
  std::uint64_t Produced() const { return produced_; }
  void AddProduced(std::uint64_t count) { produced_ += count; }

  // Number of samples of this epoch that fall strictly before `time`.
  std::uint64_t SamplesBefore(Picoseconds time) const {
    if (time <= epoch_) return 0;
    Uint128 elapsed = static_cast<Uint128>(time - epoch_) * kGusSlotPeriodDen;
    Uint128 period = static_cast<Uint128>(kGusSlotPeriodNum) * static_cast<Uint128>(voices_);
    return static_cast<std::uint64_t>((elapsed + period - 1) / period);
  }

  // Time of sample k of this epoch (rounded down to a picosecond).
  Picoseconds SampleTime(std::uint64_t k) const {
    return epoch_ + TicksToPicoseconds(k * static_cast<std::uint64_t>(voices_), kGusSlotPeriodNum,
                                       kGusSlotPeriodDen);
  }

 private:
  Picoseconds epoch_ = 0;
  int voices_ = 14;
  std::uint64_t produced_ = 0;
};

}  // namespace machine::gus
