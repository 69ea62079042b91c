#pragma once

#include <cstdint>

// The show's player clock in PC-timer mode, reduced to when rows are decoded: 500.076
// interrupts per second, each one SyncTick; a 16-bit accumulator loses TempoIncrement per
// interrupt and runs one player tick whenever it borrows; every Speed ticks the next row
// is decoded. Used to place notes on the show's moments.
namespace compose {

inline constexpr std::uint32_t kTempoModulus = 64009;

// TempoIncrement for a tempo command of `bpm` (32..255).
constexpr std::uint16_t TempoIncrementFor(int bpm) {
  return static_cast<std::uint16_t>(kTempoModulus * static_cast<std::uint32_t>(bpm) / 1250);
}

class PlayerClock {
 public:
  // The state that the load and PlayerStartClock leave: SyncTicks 0, accumulator at the
  // modulus, increment 6400 (125 BPM), Speed 6 with its counter full.
  PlayerClock() = default;

  // Runs interrupts until the next row is decoded and returns the SyncTicks reading of the
  // interrupt that decodes it. The first call returns the moment of row 0 (SyncTicks 61).
  std::uint32_t NextRowDecode();

  // A tempo command decoded in the current row: holds from the next interrupt on.
  void SetTempo(int bpm) { increment_ = TempoIncrementFor(bpm); }
  // A speed command decoded in the current row.
  void SetSpeed(int speed) { speed_ = counter_ = static_cast<std::uint16_t>(speed); }

  std::uint32_t sync_ticks() const { return sync_ticks_; }

 private:
  std::uint32_t sync_ticks_ = 0;
  std::uint16_t accumulator_ = kTempoModulus;
  std::uint16_t increment_ = 6400;
  std::uint16_t speed_ = 6;
  std::uint16_t counter_ = 6;
};

}  // namespace compose
