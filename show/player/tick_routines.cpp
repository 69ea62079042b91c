#include "show/player/tick_routines.h"

#include <algorithm>

#include "show/gus/gus_driver.h"
#include "show/player/effects.h"
#include "show/player/volume_pitch.h"

namespace show {

void WriteChannelVolume(GusDriver& gus, const PlayerData& data, const ChannelState& channel) {
  gus.GusSetVolume(data.VolumeTable[std::min<std::uint8_t>(channel.ChannelVolume, 64)]);
}

void WriteChannelFrequency(GusDriver& gus, const SampleRecord* record, std::uint16_t period) {
  if (record == nullptr) return;
  if (std::optional<std::uint16_t> value = FrequencyValue(*record, period)) {
    gus.GusSetFrequency(*value);
  }
}

namespace {

void NoEffect(TickContext&) {}

void PeriodDownTick(TickContext& t) {
  ChannelState& ch = t.channel;
  auto period = static_cast<std::int16_t>(ch.Period + ch.SlotWord(kSlotPeriodDown, 0));
  if (period > static_cast<std::int16_t>(kSlidePeriodMin)) {
    ch.Period = static_cast<std::uint16_t>(period);
  } else {
    ch.Period = kSlidePeriodMin;
    ch.TickRoutine = TickRoutineId::NoEffect;
  }
  WriteChannelFrequency(t.gus, t.record, ch.Period);
}

void PeriodUpTick(TickContext& t) {
  ChannelState& ch = t.channel;
  std::uint32_t period = kSlidePeriodMax;
  if (ch.Period == 0) {
    ch.TickRoutine = TickRoutineId::NoEffect;
  } else {
    period = std::uint32_t{ch.Period} + ch.SlotWord(kSlotPeriodUp, 0);
    if (period >= kSlidePeriodMax) {
      period = kSlidePeriodMax;
      ch.TickRoutine = TickRoutineId::NoEffect;
    }
  }
  ch.Period = static_cast<std::uint16_t>(period);
  WriteChannelFrequency(t.gus, t.record, ch.Period);
}

void SlideToNoteTick(TickContext& t) {
  ChannelState& ch = t.channel;
  int speed = ch.SlotWord(kSlotSlideToNote, 0);
  int target = ch.SlotWord(kSlotSlideToNote, 1);
  int period = ch.Period;
  // A channel that never had a target period has nowhere to slide: period 0 names no pitch.
  if (target == 0) {
    ch.TickRoutine = TickRoutineId::NoEffect;
    return;
  }
  int next = 0;
  if (target >= period) {
    next = period + speed;
    if (target < next) {
      next = target;
      ch.TickRoutine = TickRoutineId::NoEffect;
    }
  } else if (period < speed || target > period - speed) {
    next = target;
    ch.TickRoutine = TickRoutineId::NoEffect;
  } else {
    next = period - speed;
  }
  ch.Period = static_cast<std::uint16_t>(next);
  WriteChannelFrequency(t.gus, t.record, ch.Period);
}

void VolumeSlideTick(TickContext& t) {
  ChannelState& ch = t.channel;
  auto step = static_cast<std::int8_t>(ch.SlotByte(kSlotVolumeSlide, 0));
  ch.LastSlideStep = step;
  int volume = ch.ChannelVolume + step;
  if (volume < 0) {
    volume = 0;
    ch.TickRoutine = TickRoutineId::NoEffect;
  } else if (volume >= 64) {
    volume = 64;
    ch.TickRoutine = TickRoutineId::NoEffect;
  }
  ch.ChannelVolume = static_cast<std::uint8_t>(volume);
  WriteChannelVolume(t.gus, t.data, ch);
}

void NoteCutTick(TickContext& t) {
  ChannelState& ch = t.channel;
  auto count = static_cast<std::uint8_t>(ch.SlotByte(kSlotNoteCut, 0) - 1);
  ch.SetSlotByte(kSlotNoteCut, 0, count);
  if (count != 0) return;
  std::uint8_t mode = t.record != nullptr ? t.record->VoiceMode : 0;
  t.gus.GusSetVoiceControl(static_cast<std::uint8_t>(mode | 0x03));
  ch.TickRoutine = TickRoutineId::NoEffect;
}

}  // namespace

const std::array<PerTickRoutine, 6> PerTickRoutines = {
    &NoEffect, &PeriodDownTick, &PeriodUpTick, &SlideToNoteTick, &VolumeSlideTick, &NoteCutTick,
};

}  // namespace show
