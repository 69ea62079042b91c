#include "show/player/effects.h"

#include <algorithm>

#include "show/player/song_position.h"

namespace show {

namespace {

constexpr bool kPeriodTaken = false;
constexpr bool kPeriodHandled = true;

bool NoCommand(CellContext&, std::uint8_t) {
  return kPeriodTaken;
}

bool PeriodDown(CellContext& c, std::uint8_t x) {
  c.channel.SetSlotWord(kSlotPeriodDown, 0, static_cast<std::uint16_t>(-x));
  c.channel.TickRoutine = TickRoutineId::PeriodDownTick;
  return kPeriodTaken;
}

bool PeriodUp(CellContext& c, std::uint8_t x) {
  c.channel.SetSlotWord(kSlotPeriodUp, 0, x);
  c.channel.TickRoutine = TickRoutineId::PeriodUpTick;
  return kPeriodTaken;
}

bool SlideToNote(CellContext& c, std::uint8_t x) {
  if (x != 0) c.channel.SetSlotWord(kSlotSlideToNote, 0, x);
  if (c.cell.Period != 0) c.channel.SetSlotWord(kSlotSlideToNote, 1, c.cell.Period);
  c.channel.TickRoutine = TickRoutineId::SlideToNoteTick;
  return kPeriodHandled;
}

bool SampleOffset(CellContext& c, std::uint8_t x) {
  if (c.record != nullptr) {
    std::uint32_t start = c.record->CardStart + 256u * x;
    c.data.TriggerStart = start < c.record->CardEnd ? start : c.record->CardEnd;
  }
  c.data.TriggerFlags |= kTriggerRestart;
  return kPeriodTaken;
}

bool VolumeSlide(CellContext& c, std::uint8_t x) {
  if (x != 0) {
    int step = (x >> 4) - (x & 0x0F);
    c.channel.SetSlotWord(kSlotVolumeSlide, 0, static_cast<std::uint16_t>(step));
    c.channel.TickRoutine = TickRoutineId::VolumeSlideTick;
  }
  return kPeriodTaken;
}

bool PositionJump(CellContext& c, std::uint8_t x) {
  c.data.OrderPosition = static_cast<std::uint8_t>(x - 1);
  c.data.RowOffset = static_cast<std::uint16_t>(c.data.PatternBytes - c.data.RowBytes);
  return kPeriodTaken;
}

bool SetVolume(CellContext& c, std::uint8_t x) {
  c.channel.ChannelVolume = std::min<std::uint8_t>(x, 64);
  c.data.TriggerFlags |= kTriggerVolume;
  return kPeriodTaken;
}

// The parameter is one number, not two decimal digits: D10h breaks to row 16.
bool PatternBreak(CellContext& c, std::uint8_t x) {
  PlayerData& d = c.data;
  if (x == 0) {
    d.RowOffset = static_cast<std::uint16_t>(d.PatternBytes - d.RowBytes);
    return kPeriodTaken;
  }
  d.OrderPosition = NextOrderPosition(d, d.OrderPosition);
  d.CurrentPattern = PatternAt(d, d.OrderPosition);
  d.RowOffset = static_cast<std::uint16_t>((x - 1) * d.RowBytes);
  return kPeriodTaken;
}

bool Extended(CellContext& c, std::uint8_t x) {
  return ExtendedEffectTable[x >> 4](c, static_cast<std::uint8_t>(x & 0x0F));
}

bool SpeedOrTempo(CellContext& c, std::uint8_t x) {
  PlayerData& d = c.data;
  if (x < 0x20) {
    d.Speed = x;
    d.SpeedCounter = x;
    return kPeriodTaken;
  }
  auto increment = static_cast<std::uint16_t>((std::uint32_t{d.TempoModulus} * x) / 1250);
  if (d.Clock == ClockMode::Polled) {
    increment = static_cast<std::uint16_t>((std::uint32_t{increment} * d.PolledScale) >> 8);
  }
  d.TempoIncrement = increment;
  return kPeriodTaken;
}

bool FinePeriodUp(CellContext& c, std::uint8_t z) {
  if (c.cell.Period != 0) {
    c.channel.Period = std::min<std::uint16_t>(c.cell.Period + z, kSlidePeriodMax);
    c.data.TriggerFlags |= kTriggerFrequency;
  }
  return kPeriodHandled;
}

bool FinePeriodDown(CellContext& c, std::uint8_t z) {
  if (c.cell.Period != 0) {
    int period = c.cell.Period - z;
    c.channel.Period = static_cast<std::uint16_t>(std::max<int>(period, kSlidePeriodMin));
    c.data.TriggerFlags |= kTriggerFrequency;
  }
  return kPeriodHandled;
}

bool PatternLoop(CellContext& c, std::uint8_t z) {
  PlayerData& d = c.data;
  ChannelState& ch = c.channel;
  std::uint8_t state = ch.SlotByte(kSlotPatternLoop, 0);
  if (z == 0) {
    if (state != kLoopIdle) return kPeriodTaken;  // an E60 met while a loop runs
    ch.SetSlotByte(kSlotPatternLoop, 0, kLoopStartMarked);
    ch.SetSlotByte(kSlotPatternLoop, 1, d.OrderPosition);
    ch.SetSlotWord(kSlotPatternLoop, 1, static_cast<std::uint16_t>(d.RowOffset - d.RowBytes));
    return kPeriodTaken;
  }
  if (state == kLoopFinished) {
    ch.SetSlotByte(kSlotPatternLoop, 0, kLoopIdle);
    return kPeriodTaken;
  }
  if (state == kLoopStartMarked) state = z;
  std::uint8_t loop_position = ch.SlotByte(kSlotPatternLoop, 1);
  if (loop_position != d.OrderPosition) d.CurrentPattern = PatternAt(d, loop_position);
  d.RowOffset = ch.SlotWord(kSlotPatternLoop, 1);
  state = static_cast<std::uint8_t>(state - 1);
  ch.SetSlotByte(kSlotPatternLoop, 0, state == 0 ? kLoopFinished : state);
  return kPeriodTaken;
}

bool FineVolumeUp(CellContext& c, std::uint8_t z) {
  int volume = c.channel.ChannelVolume + z;
  if (volume <= 64) {
    c.channel.ChannelVolume = static_cast<std::uint8_t>(volume);
    c.data.TriggerFlags |= kTriggerVolume;
  }
  return kPeriodTaken;
}

bool FineVolumeDown(CellContext& c, std::uint8_t z) {
  int volume = c.channel.ChannelVolume - z;
  if (volume >= 0) {
    c.channel.ChannelVolume = static_cast<std::uint8_t>(volume);
    c.data.TriggerFlags |= kTriggerVolume;
  }
  return kPeriodTaken;
}

bool NoteCut(CellContext& c, std::uint8_t z) {
  if (z != 0) {
    c.channel.SetSlotByte(kSlotNoteCut, 0, z);
    c.channel.TickRoutine = TickRoutineId::NoteCutTick;
  }
  return kPeriodTaken;
}

bool Restart(CellContext& c, std::uint8_t) {
  c.data.TriggerFlags |= kTriggerRestart;
  return kPeriodTaken;
}

}  // namespace

const std::array<FirstTickHandler, 16> EffectTable = {
    &NoCommand,     // 0
    &PeriodDown,    // 1
    &PeriodUp,      // 2
    &SlideToNote,   // 3
    &NoCommand,     // 4
    &NoCommand,     // 5
    &NoCommand,     // 6
    &NoCommand,     // 7
    &NoCommand,     // 8
    &SampleOffset,  // 9
    &VolumeSlide,   // A
    &PositionJump,  // B
    &SetVolume,     // C
    &PatternBreak,  // D
    &Extended,      // E
    &SpeedOrTempo,  // F
};

const std::array<FirstTickHandler, 16> ExtendedEffectTable = {
    &NoCommand,       // E0
    &FinePeriodUp,    // E1
    &FinePeriodDown,  // E2
    &NoCommand,       // E3
    &NoCommand,       // E4
    &NoCommand,       // E5
    &PatternLoop,     // E6
    &NoCommand,       // E7
    &NoCommand,       // E8
    &NoCommand,       // E9
    &FineVolumeUp,    // EA
    &FineVolumeDown,  // EB
    &NoteCut,         // EC
    &NoCommand,       // ED
    &NoCommand,       // EE
    &Restart,         // EF
};

}  // namespace show
