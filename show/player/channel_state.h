#pragma once

#include <array>
#include <cstdint>

namespace show {

// The per-tick routine a channel runs for the rest of its row.
enum class TickRoutineId : std::uint8_t {
  NoEffect,
  PeriodDownTick,
  PeriodUpTick,
  SlideToNoteTick,
  VolumeSlideTick,
  NoteCutTick,
};

// EffectMemory slots that the commands use.
inline constexpr int kSlotPeriodDown = 1;    // 16-bit signed step, -x
inline constexpr int kSlotPeriodUp = 2;      // 16-bit step, x
inline constexpr int kSlotSlideToNote = 3;   // 16-bit speed, then 16-bit target period
inline constexpr int kSlotVolumeSlide = 10;  // 16-bit signed step; only its low byte is used
inline constexpr int kSlotPatternLoop = 22;  // state, order position, 16-bit row offset
inline constexpr int kSlotNoteCut = 28;      // 8-bit countdown

// Pattern loop states.
inline constexpr std::uint8_t kLoopIdle = 0x00;
inline constexpr std::uint8_t kLoopFinished = 0xFE;
inline constexpr std::uint8_t kLoopStartMarked = 0xFF;

inline constexpr std::uint8_t kNoSample = 0xFF;

// One channel's playback record; channel c always plays on card voice c.
struct ChannelState {
  std::uint8_t SampleIndex = kNoSample;  // record of the current sample; FFh = none yet
  std::uint8_t Spare = 0xFF;
  std::uint16_t Period = 0;
  std::uint16_t PreviousPeriod = 0xFFFF;
  std::uint8_t ChannelVolume = 0;  // 0..64
  std::int8_t LastSlideStep = 0;
  TickRoutineId TickRoutine = TickRoutineId::NoEffect;
  // Slot n belongs to command n, slot 16 + y to the extended command Ey; 4 bytes each,
  // little-endian words.
  std::array<std::array<std::uint8_t, 4>, 32> EffectMemory{};

  std::uint8_t SlotByte(int slot, int index) const { return EffectMemory[slot][index]; }
  void SetSlotByte(int slot, int index, std::uint8_t value) { EffectMemory[slot][index] = value; }
  // Word 0 (bytes 0-1) or word 1 (bytes 2-3) of a slot.
  std::uint16_t SlotWord(int slot, int word) const {
    const auto& s = EffectMemory[slot];
    return static_cast<std::uint16_t>(s[2 * word] | (s[2 * word + 1] << 8));
  }
  void SetSlotWord(int slot, int word, std::uint16_t value) {
    EffectMemory[slot][2 * word] = static_cast<std::uint8_t>(value);
    EffectMemory[slot][2 * word + 1] = static_cast<std::uint8_t>(value >> 8);
  }

  friend bool operator==(const ChannelState&, const ChannelState&) = default;
};

inline constexpr int kChannelStateCount = 32;

}  // namespace show
