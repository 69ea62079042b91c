#include "show/player/sequencer.h"

#include "show/gus/gus_driver.h"
#include "show/player/effects.h"
#include "show/player/song_position.h"
#include "show/player/tick_routines.h"

namespace show {

void Sequencer::SequencerTick() {
  PerTickPass();
  data_.SpeedCounter = static_cast<std::uint16_t>(data_.SpeedCounter - 1);
  if (data_.SpeedCounter != 0) return;
  data_.SpeedCounter = data_.Speed;
  StepRow();
  DecodeRow();
}

void Sequencer::PerTickPass() {
  for (std::uint8_t c = 0; c < data_.ChannelCount; ++c) {
    ChannelState& channel = data_.Channels[c];
    gus_.GusSelectVoice(c);
    if (data_.VolumeTableChanged != 0) WriteChannelVolume(gus_, data_, channel);
    TickContext context{data_, gus_, channel, ChannelRecord(data_, channel)};
    PerTickRoutines[static_cast<int>(channel.TickRoutine)](context);
  }
  data_.VolumeTableChanged = 0;
}

void Sequencer::StepRow() {
  data_.RowOffset = static_cast<std::uint16_t>(data_.RowOffset + data_.RowBytes);
  // At or past the end: a break beyond the last row ends the pattern like a break to row 64
  // instead of running on through memory behind it.
  if (data_.RowOffset < data_.PatternBytes) return;
  data_.RowOffset = 0;
  data_.OrderPosition = NextOrderPosition(data_, data_.OrderPosition);
  data_.CurrentPattern = PatternAt(data_, data_.OrderPosition);
}

void Sequencer::DecodeRow() {
  // The row's address is taken once: a jump, break or loop in one channel moves the position
  // for the next row step, while the rest of this row is still decoded.
  std::uint32_t row = (std::uint32_t{data_.CurrentPattern} << 4) + data_.RowOffset;
  RowEvent event;
  event.OrderPosition = data_.OrderPosition;
  event.Row = data_.RowBytes != 0 ? static_cast<std::uint8_t>(data_.RowOffset / data_.RowBytes) : 0;
  event.Pattern =
      data_.OrderTable[data_.OrderPosition < kOrderTableEntries ? data_.OrderPosition : 0];
  event.RowAddress = row;
  for (std::uint8_t c = 0; c < data_.ChannelCount; ++c) {
    ChannelState& channel = data_.Channels[c];
    channel.TickRoutine = TickRoutineId::NoEffect;
    gus_.GusSelectVoice(c);
    DecodeCell(channel, ReadCell(row + 4u * c));
  }
  if (row_observer_) row_observer_(event);
}

Cell Sequencer::ReadCell(std::uint32_t linear) const {
  std::uint32_t begin = std::uint32_t{data_.PatternSegment} << 4;
  std::uint32_t end = begin + std::uint32_t{data_.TrackCount} * data_.TrackBytes;
  if (linear < begin || linear + 4 > end) return Cell{};
  std::array<std::uint8_t, 4> bytes{};
  for (int i = 0; i < 4; ++i) bytes[i] = memory_.Read8(linear + i);
  return DecodeCellBytes(bytes);
}

void Sequencer::DecodeCell(ChannelState& channel, const Cell& cell) {
  data_.TriggerFlags = 0;
  // A sample number beyond the module's samples is ignored, as if the cell had none.
  if (cell.Sample != 0 && cell.Sample <= data_.SampleCount && cell.Sample <= kSampleRecordCount) {
    channel.SampleIndex = static_cast<std::uint8_t>(cell.Sample - 1);
    channel.ChannelVolume = data_.SampleRecords[channel.SampleIndex].Volume;
    channel.LastSlideStep = 0;
    data_.TriggerFlags |= kTriggerRestart | kTriggerVolume;
  }
  const SampleRecord* record = ChannelRecord(data_, channel);
  data_.TriggerStart = record != nullptr ? record->CardStart : 0;
  CellContext context{data_, channel, record, cell};
  bool period_handled = EffectTable[cell.Effect](context, cell.Parameter);
  if (!period_handled && cell.Period != 0) {
    channel.PreviousPeriod = channel.Period;
    channel.Period = cell.Period;
    data_.TriggerFlags |= kTriggerFrequency;
    if (record == nullptr || record->LoopEnd == 0) data_.TriggerFlags |= kTriggerRestart;
  }
  std::uint8_t flags = data_.TriggerFlags;
  if (flags == 0) return;
  if (flags & kTriggerVolume) WriteChannelVolume(gus_, data_, channel);
  // A channel without a sample has nothing to tune or start.
  if (record == nullptr) return;
  if (flags & kTriggerFrequency) WriteChannelFrequency(gus_, record, channel.Period);
  if (flags & kTriggerRestart) {
    gus_.GusSetVoiceControl(static_cast<std::uint8_t>(record->VoiceMode | 0x02));
    gus_.GusSetVoiceAddresses(data_.TriggerStart, record->CardLoopStart, record->CardEnd);
    gus_.GusSetVoiceControl(static_cast<std::uint8_t>(record->VoiceMode & 0xFD));
  }
}

}  // namespace show
