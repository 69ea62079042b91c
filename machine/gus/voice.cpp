#include "machine/gus/voice.h"

#include <algorithm>

#include "machine/gus/gains.h"

namespace machine::gus {

namespace {

// High word: address bits 19-7 in bits 12-0; low word: bits 6-0 in 15-9 and the fraction.
std::uint32_t WithHigh(std::uint32_t position, std::uint16_t high) {
  return ((std::uint32_t{high} & 0x1FFF) << 16) | (position & 0xFFFF);
}
std::uint32_t WithLow(std::uint32_t position, std::uint16_t low) {
  return (position & 0x1FFF0000) | low;
}
// Loop start and end hold 4 fraction bits (register bits 8-5); bits 4-0 are ignored.
constexpr std::uint16_t kBoundaryLowMask = 0xFFE0;

}  // namespace

void Voice::UpdateGains() {
  std::int32_t gain = kVolumeGain[VolumeLevel()];
  gain_left = PanLeftGain(gain, pan);
  gain_right = PanRightGain(gain, pan);
}

void Voice::Write(std::uint8_t reg, std::uint16_t value) {
  auto byte = static_cast<std::uint8_t>(value);
  switch (reg) {
    case 0x00:
      control = byte & 0x7F;
      break;  // bit 7 is the (read-only) IRQ pending flag
    case 0x01:
      frequency = value;
      break;
    case 0x02:
      loop_start = WithHigh(loop_start, value);
      break;
    case 0x03:
      loop_start = WithLow(loop_start, value & kBoundaryLowMask);
      break;
    case 0x04:
      end = WithHigh(end, value);
      break;
    case 0x05:
      end = WithLow(end, value & kBoundaryLowMask);
      break;
    case 0x06:
      ramp_rate = byte;
      break;
    case 0x07:
      ramp_start = byte;
      break;
    case 0x08:
      ramp_end = byte;
      break;
    case 0x09:
      volume = value;
      UpdateGains();
      break;
    case 0x0A:
      position = WithHigh(position, value);
      break;
    case 0x0B:
      position = WithLow(position, value);
      break;
    case 0x0C:
      pan = byte & 0x0F;
      UpdateGains();
      break;
    case 0x0D:
      ramp_control = byte & 0x7F;
      ramp_updates = 0;
      break;
    default:
      break;
  }
}

std::uint16_t Voice::Read(std::uint8_t reg) const {
  switch (reg & 0x7F) {
    case 0x00:
      return control;
    case 0x01:
      return frequency;
    case 0x02:
      return static_cast<std::uint16_t>(loop_start >> 16);
    case 0x03:
      return static_cast<std::uint16_t>(loop_start);
    case 0x04:
      return static_cast<std::uint16_t>(end >> 16);
    case 0x05:
      return static_cast<std::uint16_t>(end);
    case 0x06:
      return ramp_rate;
    case 0x07:
      return ramp_start;
    case 0x08:
      return ramp_end;
    case 0x09:
      return volume;
    case 0x0A:
      return static_cast<std::uint16_t>(position >> 16);
    case 0x0B:
      return static_cast<std::uint16_t>(position);
    case 0x0C:
      return pan;
    case 0x0D:
      return ramp_control;
    default:
      return 0;
  }
}

void Voice::Reset() {
  control = kStopped | kStopRequest;
  ramp_control = kStopped | kStopRequest;
  volume = 0;
  pan = 7;
  ramp_updates = 0;
  UpdateGains();
}

std::int64_t Voice::WaveBoundary(std::int64_t pos) {
  std::int64_t start = loop_start;
  std::int64_t stop = end;
  bool backward = Backward();
  std::int64_t overshoot = backward ? start - pos : pos - stop;
  if (control & kLoop) {
    if (control & kBidirectional) {
      control ^= kDecreasing;  // turn round at the boundary
      pos = backward ? start + overshoot : stop - overshoot;
    } else {
      pos = backward ? stop - overshoot : start + overshoot;
    }
  } else if (ramp_control & kRollover) {
    // Rollover: the wave plays on past its end (the card would only raise its IRQ).
  } else {
    control |= kStopped;
    pos = backward ? start : stop;
  }
  return pos & kPositionMask;
}

void Voice::RampStep() {
  int level = VolumeLevel();
  int low = ramp_start << 4;
  int high = ramp_end << 4;
  int step = ramp_rate & 0x3F;
  if (!(ramp_control & kDecreasing)) {
    level += step;
    if (level >= high) {
      if (ramp_control & kLoop) {
        int overshoot = level - high;
        if (ramp_control & kBidirectional) {
          ramp_control ^= kDecreasing;
          level = high - overshoot;
        } else {
          level = low + overshoot;
        }
      } else {
        ramp_control |= kStopped;
        level = high;
      }
    }
  } else {
    level -= step;
    if (level <= low) {
      if (ramp_control & kLoop) {
        int overshoot = low - level;
        if (ramp_control & kBidirectional) {
          ramp_control ^= kDecreasing;
          level = low + overshoot;
        } else {
          level = high - overshoot;
        }
      } else {
        ramp_control |= kStopped;
        level = low;
      }
    }
  }
  level = std::clamp(level, 0, 4095);
  volume = static_cast<std::uint16_t>((level << 4) | (volume & 0x0F));
  UpdateGains();
}

}  // namespace machine::gus
