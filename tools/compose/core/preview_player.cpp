#include "tools/compose/core/preview_player.h"

#include <algorithm>
#include <cmath>

#include "tools/compose/core/det_math.h"
#include "tools/compose/core/player_clock.h"
#include "tools/compose/core/tuning.h"

namespace compose {

namespace {

constexpr int kRestart = 1, kSetVolume = 2, kSetFrequency = 4;

// Output samples that have passed after n interrupts: n · (2386 · 88/105 µs) · 44100 Hz.
std::uint64_t SamplesAfter(std::uint64_t interrupts) {
  return interrupts * 2386ull * 88ull * 44100ull / 105'000'000ull;
}

double PanLeft(int ch) {
  return (ch % 4 == 0 || ch % 4 == 3) ? 9.0 / 15.0 : 6.0 / 15.0;
}

}  // namespace

double VolumeGain(int volume) {
  if (volume <= 0) return 0.0;
  // The card value of volume·32640, as the master-volume table builds it at level 64.
  const std::uint32_t a = static_cast<std::uint32_t>(volume) * 32640u;
  int n = 31;
  while (!(a >> n)) --n;
  const std::uint32_t value = static_cast<std::uint32_t>(n - 5) * 4096u + (a >> (n - 7)) * 16u;
  const int v = static_cast<int>(value >> 4);
  return Exp2((v - 4095) / 256.0);
}

PreviewPlayer::PreviewPlayer(const Module& module) : module_(module) {}

void PreviewPlayer::RunUntil(std::uint32_t sync_ticks, std::vector<StereoFrame>* out) {
  while (sync_ticks_ < sync_ticks) Interrupt(out);
}

void PreviewPlayer::Interrupt(std::vector<StereoFrame>* out) {
  ++sync_ticks_;
  Mix(SamplesAfter(sync_ticks_), out);
  const bool borrow = accumulator_ < increment_;
  accumulator_ = static_cast<std::uint16_t>(accumulator_ - increment_);
  if (!borrow) return;
  accumulator_ = static_cast<std::uint16_t>(accumulator_ + kTempoModulus);
  MeasureTick();
  Tick();
}

void PreviewPlayer::MeasureTick() {
  double left = 0.0, right = 0.0;
  std::vector<double> parts(static_cast<std::size_t>(module_.channels));
  for (int ch = 0; ch < module_.channels; ++ch) {
    VoiceState& v = voices_[ch];
    parts[ch] = v.peak * 256.0 * v.gain;
    left += parts[ch] * PanLeft(ch);
    right += parts[ch] * (1.0 - PanLeft(ch));
    v.peak = 0.0;
  }
  const double worst = std::max(left, right);
  if (worst > worst_sum_) {
    worst_sum_ = worst;
    worst_sum_at_ = sync_ticks_;
    worst_sum_parts_ = std::move(parts);
  }
}

void PreviewPlayer::Tick() {
  for (int ch = 0; ch < module_.channels; ++ch) RunRoutine(ch);
  if (--counter_ != 0) return;
  counter_ = speed_;
  RowStep();
  rows_.push_back({sync_ticks_, order_, row_});
  for (int ch = 0; ch < module_.channels; ++ch) {
    channels_[ch].routine = Routine::kNone;
    Decode(ch);
  }
}

void PreviewPlayer::RowStep() {
  if (++row_ < kRowsPerPattern) return;
  row_ = 0;
  order_ = (order_ + 1) & 0xFF;
  if (order_ == static_cast<int>(module_.orders.size())) order_ = 0;
  pattern_ = module_.orders[order_];
}

void PreviewPlayer::WriteFrequency(int ch) {
  const int period = channels_[ch].period;
  const int quotient =
      period > 0 ? static_cast<int>(kPitchConstant / static_cast<unsigned>(period)) : 0;
  voices_[ch].step = static_cast<double>((2 * quotient) & 0xFFFF) / 1024.0;
}

void PreviewPlayer::Decode(int ch) {
  Channel& c = channels_[ch];
  const Cell& cell = module_.patterns[pattern_].At(row_, ch);
  int flags = 0;
  if (cell.sample) {
    c.sample = cell.sample - 1;
    c.volume = module_.samples[c.sample].volume;
    flags |= kRestart | kSetVolume;
  }
  const Sample* r = c.sample >= 0 ? &module_.samples[c.sample] : nullptr;
  double start = 0.0;
  bool handled = false;
  const int p = cell.period, x = cell.param;
  switch (cell.effect) {
    case 0x1:
      c.slide_down = -x;
      c.routine = Routine::kPeriodDown;
      break;
    case 0x2:
      c.slide_up = x;
      c.routine = Routine::kPeriodUp;
      break;
    case 0x3:
      if (x) c.porta_speed = x;
      if (p) c.porta_target = p;
      c.routine = Routine::kSlideToNote;
      handled = true;
      break;
    case 0x9:
      if (r) start = std::min<double>(256.0 * x, static_cast<double>(r->data.size()));
      flags |= kRestart;
      break;
    case 0xA:
      if (x) {
        c.volume_step = (x >> 4) - (x & 15);
        c.routine = Routine::kVolumeSlide;
      }
      break;
    case 0xB:
      order_ = (x - 1) & 0xFF;
      row_ = 63;
      break;
    case 0xC:
      c.volume = std::min(x, 64);
      flags |= kSetVolume;
      break;
    case 0xD:
      if (x == 0) {
        row_ = 63;
      } else {
        order_ = (order_ + 1) & 0xFF;
        if (order_ == static_cast<int>(module_.orders.size())) order_ = 0;
        pattern_ = module_.orders[order_];
        row_ = x - 1;
      }
      break;
    case 0xE: {
      const int y = x >> 4, z = x & 15;
      if (y == 1 || y == 2) {
        handled = true;
        if (p) {
          c.period = y == 1 ? std::min(p + z, 832) : std::max(p - z, 83);
          flags |= kSetFrequency;
        }
      } else if (y == 0xA && c.volume + z <= 64) {
        c.volume += z;
        flags |= kSetVolume;
      } else if (y == 0xB && c.volume - z >= 0) {
        c.volume -= z;
        flags |= kSetVolume;
      } else if (y == 0xC && z) {
        c.cut_countdown = z;
        c.routine = Routine::kNoteCut;
      } else if (y == 0xF) {
        flags |= kRestart;
      } else if (y == 6) {
        if (z == 0) {
          if (c.loop_state == 0) {
            c.loop_state = 0xFF;
            c.loop_order = order_;
            c.loop_row = row_ - 1;
          }
        } else if (c.loop_state == 0xFE) {
          c.loop_state = 0;
        } else {
          if (c.loop_state == 0xFF) c.loop_state = z;
          if (c.loop_order != order_) pattern_ = module_.orders[c.loop_order];
          row_ = c.loop_row;
          c.loop_state = (c.loop_state - 1) & 0xFF;
          if (c.loop_state == 0) c.loop_state = 0xFE;
        }
      }
      break;
    }
    case 0xF:
      if (x < 32) {
        speed_ = counter_ = x;
      } else {
        increment_ = TempoIncrementFor(x);
      }
      break;
    default:
      break;
  }
  if (!handled && p) {
    c.period = p;
    flags |= kSetFrequency;
    if (r && r->loop_length == 0) flags |= kRestart;
  }
  VoiceState& v = voices_[ch];
  if (flags & kSetVolume) v.gain = VolumeGain(c.volume);
  if (flags & kSetFrequency) WriteFrequency(ch);
  if ((flags & kRestart) && r) {
    v.sample = c.sample;
    v.position = start;
    v.playing = start < static_cast<double>(r->data.size());
  }
}

void PreviewPlayer::RunRoutine(int ch) {
  Channel& c = channels_[ch];
  switch (c.routine) {
    case Routine::kNone:
      return;
    case Routine::kPeriodDown: {
      const int v = c.period + c.slide_down;
      if (v > 83) {
        c.period = v;
      } else {
        c.period = 83;
        c.routine = Routine::kNone;
      }
      WriteFrequency(ch);
      return;
    }
    case Routine::kPeriodUp: {
      int v;
      if (c.period == 0) {
        v = 832;
        c.routine = Routine::kNone;
      } else {
        v = c.period + c.slide_up;
        if (v >= 832) {
          v = 832;
          c.routine = Routine::kNone;
        }
      }
      c.period = v;
      WriteFrequency(ch);
      return;
    }
    case Routine::kSlideToNote: {
      const int s = c.porta_speed, t = c.porta_target, p = c.period;
      int v;
      if (t >= p) {
        v = p + s;
        if (t < v) {
          v = t;
          c.routine = Routine::kNone;
        }
      } else if (p < s || t > p - s) {
        v = t;
        c.routine = Routine::kNone;
      } else {
        v = p - s;
      }
      c.period = v;
      WriteFrequency(ch);
      return;
    }
    case Routine::kVolumeSlide: {
      int v = c.volume + static_cast<std::int8_t>(c.volume_step);
      if (v < 0) {
        v = 0;
        c.routine = Routine::kNone;
      } else if (v >= 64) {
        v = 64;
        c.routine = Routine::kNone;
      }
      c.volume = v;
      voices_[ch].gain = VolumeGain(v);
      return;
    }
    case Routine::kNoteCut:
      if (--c.cut_countdown == 0) {
        voices_[ch].playing = false;
        c.routine = Routine::kNone;
      }
      return;
  }
}

void PreviewPlayer::Mix(std::uint64_t until_sample, std::vector<StereoFrame>* out) {
  for (; mixed_samples_ < until_sample; ++mixed_samples_) {
    double left = 0.0, right = 0.0;
    for (int ch = 0; ch < module_.channels; ++ch) {
      VoiceState& v = voices_[ch];
      if (!v.playing) continue;
      const Sample& s = module_.samples[v.sample];
      const double end =
          static_cast<double>(s.loop_length ? s.loop_start + s.loop_length : s.data.size());
      const auto i = static_cast<std::size_t>(v.position);
      const double frac = v.position - static_cast<double>(i);
      const double a = s.data[i];
      // The point after the current one in card memory (the loop start at the loop's end).
      std::size_t next = i + 1;
      if (s.loop_length && static_cast<double>(next) >= end) next = s.loop_start;
      const double b = next < s.data.size() ? s.data[next] : 0.0;
      v.peak = std::max({v.peak, std::fabs(a), std::fabs(b)});
      const double value = (a + (b - a) * frac) * 256.0 * v.gain;
      left += value * PanLeft(ch);
      right += value * (1.0 - PanLeft(ch));
      v.position += v.step;
      if (v.position >= end) {
        if (s.loop_length) {
          while (v.position >= end) v.position -= static_cast<double>(s.loop_length);
        } else {
          v.playing = false;
        }
      }
    }
    if (out) {
      auto clamp = [&](double x) {
        const double r = std::floor(x + 0.5);
        if (r > 32767.0 || r < -32768.0) ++clipped_;
        return static_cast<std::int16_t>(std::clamp(r, -32768.0, 32767.0));
      };
      out->push_back({clamp(left), clamp(right)});
    }
  }
}

}  // namespace compose
