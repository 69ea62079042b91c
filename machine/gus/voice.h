#pragma once

#include <cstdint>

namespace machine::gus {

// Voice control (register 00h) and volume ramp control (0Dh) bits.
inline constexpr std::uint8_t kStopped = 0x01;      // status: the hardware stopped it
inline constexpr std::uint8_t kStopRequest = 0x02;  // runs only while bits 0 and 1 are clear
inline constexpr std::uint8_t kSixteenBit = 0x04;   // voice control: 16-bit sample data
inline constexpr std::uint8_t kRollover = 0x04;     // ramp control: the wave passes its end
inline constexpr std::uint8_t kLoop = 0x08;
inline constexpr std::uint8_t kBidirectional = 0x10;
inline constexpr std::uint8_t kIrqEnable = 0x20;
inline constexpr std::uint8_t kDecreasing = 0x40;

// Positions are the card's 29-bit form: address bits 19-0 in bits 28-9, a 9-bit fraction
// below. Loop start and end keep only 4 fraction bits (register bits 8-5).
inline constexpr std::uint32_t kPositionMask = 0x1FFFFFFF;
inline constexpr int kFractionBits = 9;

// One of the GF1's 32 voices: its registers and the gains derived from them.
struct Voice {
  std::uint8_t control = kStopped | kStopRequest;       // 00h
  std::uint16_t frequency = 0;                          // 01h, FC: FC / 1024 points per update
  std::uint32_t loop_start = 0;                         // 02h/03h
  std::uint32_t end = 0;                                // 04h/05h
  std::uint8_t ramp_rate = 0;                           // 06h: bits 5-0 step, 7-6 rate
  std::uint8_t ramp_start = 0;                          // 07h: upper 8 of 12 volume bits
  std::uint8_t ramp_end = 0;                            // 08h
  std::uint16_t volume = 0;                             // 09h: 12-bit V in bits 15-4
  std::uint32_t position = 0;                           // 0Ah/0Bh
  std::uint8_t pan = 7;                                 // 0Ch
  std::uint8_t ramp_control = kStopped | kStopRequest;  // 0Dh
  std::uint32_t ramp_updates = 0;                       // updates since the ramp last stepped

  // Derived on every volume or pan change (gains.h fixed point).
  std::int32_t gain_left = 0;
  std::int32_t gain_right = 0;

  bool Running() const { return (control & (kStopped | kStopRequest)) == 0; }
  bool Ramping() const { return (ramp_control & (kStopped | kStopRequest)) == 0; }
  std::uint16_t VolumeLevel() const { return static_cast<std::uint16_t>(volume >> 4); }
  // Position step per update, in 1/512 sample points.
  std::int32_t Step() const { return frequency >> 1; }

  void UpdateGains();
  // Register writes by number (00h-0Dh) and reads (80h-8Dh); `value` is the register's
  // width (8-bit registers in the low byte).
  void Write(std::uint8_t reg, std::uint16_t value);
  std::uint16_t Read(std::uint8_t reg) const;

  // The state the card's reset leaves: stopped, ramp stopped, volume 0, pan centre.
  void Reset();

  // Whether the wave moves towards lower addresses.
  bool Backward() const { return (control & kDecreasing) != 0; }
  // The end-of-sample rule, for a position (not yet wrapped to 29 bits) that reached the end
  // (forward) or the loop start (backward): loop back with the overshoot, or stop there.
  std::int64_t WaveBoundary(std::int64_t pos);
  // Updates between two ramp steps (8^R).
  std::uint32_t UpdatesPerRampStep() const { return 1u << (3 * (ramp_rate >> 6)); }
  // One step of the volume ramp, with its boundary rule.
  void RampStep();
};

}  // namespace machine::gus
