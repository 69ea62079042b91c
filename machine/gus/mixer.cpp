#include "machine/gus/mixer.h"

#include <algorithm>

#include "machine/gus/card_memory.h"

namespace machine::gus {

namespace {

constexpr std::uint32_t kAddressMask = CardMemory::kAddressMask;
constexpr std::int32_t kFractionMask = (1 << kFractionBits) - 1;

// 8-bit points are signed bytes, scaled to the 16-bit range.
inline std::int32_t Point8(const std::uint8_t* memory, std::uint32_t address) {
  return static_cast<std::int8_t>(memory[address & kAddressMask]) * 256;
}

// 16-bit voices address words: bits 19-18 keep the bank, bits 16-0 count words inside it
// (bit 17 is not used), so a 16-bit sample never crosses a 256 KB bank.
inline std::int32_t Point16(const std::uint8_t* memory, std::uint32_t address) {
  std::uint32_t physical = (address & 0xC0000) | ((address & 0x1FFFF) << 1);
  return static_cast<std::int16_t>(memory[physical] | (memory[physical + 1] << 8));
}

// `count` updates at constant gains without a boundary in between. Linear interpolation
// between the point at the position and the point physically after it in card memory.
template <bool kWide>
std::int64_t MixRun(const std::uint8_t* memory, std::int64_t pos, std::int32_t step, int count,
                    std::int32_t gain_left, std::int32_t gain_right, std::int64_t* accumulator) {
  for (int i = 0; i < count; ++i) {
    auto address = static_cast<std::uint32_t>(pos >> kFractionBits);
    auto fraction = static_cast<std::int32_t>(pos & kFractionMask);
    std::int32_t s0, s1;
    if constexpr (kWide) {
      s0 = Point16(memory, address & kAddressMask);
      s1 = Point16(memory, (address + 1) & kAddressMask);
    } else {
      s0 = Point8(memory, address);
      s1 = Point8(memory, address + 1);
    }
    std::int64_t point = s0 + (((s1 - s0) * fraction) >> kFractionBits);
    accumulator[2 * i] += point * gain_left;
    accumulator[2 * i + 1] += point * gain_right;
    pos += step;
  }
  return pos;
}

// Updates until the position reaches the boundary it moves towards, at most `limit`. At
// least 1 when it is already there: the point is fetched before the boundary test.
int UpdatesToBoundary(const Voice& voice, std::int64_t pos, int limit) {
  std::int64_t distance =
      voice.Backward() ? pos - std::int64_t{voice.loop_start} : std::int64_t{voice.end} - pos;
  if (distance <= 0) {
    bool rolls_over = !(voice.control & kLoop) && (voice.ramp_control & kRollover);
    return rolls_over ? limit : 1;
  }
  std::int32_t step = voice.Step();
  if (step == 0) return limit;
  return static_cast<int>(std::min<std::int64_t>((distance + step - 1) / step, limit));
}

// The wave at constant volume: `count` updates, looping or stopping at its boundaries.
void MixWave(Voice& voice, const std::uint8_t* memory, std::int64_t* accumulator, int count) {
  if (!voice.Running()) return;
  std::int64_t pos = voice.position;
  bool silent = voice.gain_left == 0 && voice.gain_right == 0;
  bool wide = (voice.control & kSixteenBit) != 0;
  while (count > 0) {
    std::int32_t step = voice.Backward() ? -voice.Step() : voice.Step();
    int run = UpdatesToBoundary(voice, pos, count);
    if (silent) {
      pos += std::int64_t{step} * run;
    } else if (wide) {
      pos = MixRun<true>(memory, pos, step, run, voice.gain_left, voice.gain_right, accumulator);
    } else {
      pos = MixRun<false>(memory, pos, step, run, voice.gain_left, voice.gain_right, accumulator);
    }
    accumulator += 2 * run;
    count -= run;
    bool reached =
        voice.Backward() ? pos <= std::int64_t{voice.loop_start} : pos >= std::int64_t{voice.end};
    pos = reached ? voice.WaveBoundary(pos) : (pos & kPositionMask);
    if (!voice.Running()) break;
  }
  voice.position = static_cast<std::uint32_t>(pos);
}

}  // namespace

void MixVoice(Voice& voice, const std::uint8_t* memory, std::int64_t* accumulator, int count) {
  while (count > 0) {
    if (!voice.Ramping()) {
      MixWave(voice, memory, accumulator, count);
      return;
    }
    // The volume is constant between two ramp steps.
    std::uint32_t per_step = voice.UpdatesPerRampStep();
    int run = static_cast<int>(std::min<std::uint32_t>(
        static_cast<std::uint32_t>(count), per_step - std::min(voice.ramp_updates, per_step - 1)));
    MixWave(voice, memory, accumulator, run);
    accumulator += 2 * run;
    count -= run;
    voice.ramp_updates += static_cast<std::uint32_t>(run);
    if (voice.ramp_updates >= per_step) {
      voice.ramp_updates = 0;
      voice.RampStep();
    }
  }
}

}  // namespace machine::gus
