#pragma once

#include <cstdint>

#include "show/player/player_data.h"

namespace show {

// The order position after `position`. The song wraps to position 0 after its last entry;
// a position at or past the song length (after a position jump), a song length of 0 and
// one beyond the 128-entry table wrap there as well instead of reading past the table.
inline std::uint8_t NextOrderPosition(const PlayerData& data, std::uint8_t position) {
  auto next = static_cast<std::uint8_t>(position + 1);
  int song_length = data.SongLength < kOrderTableEntries ? data.SongLength : kOrderTableEntries;
  return next >= song_length ? 0 : next;
}

// Paragraph address of the pattern at an order position. Positions outside the order table
// (a pattern loop marked after a position jump to FFh) read entry 0.
inline std::uint16_t PatternAt(const PlayerData& data, std::uint8_t position) {
  std::uint8_t pattern = data.OrderTable[position < kOrderTableEntries ? position : 0];
  return static_cast<std::uint16_t>(data.PatternSegment + pattern * data.PatternParagraphs);
}

// The channel's current sample record, or nothing when it has none: no sample chosen yet,
// or a number beyond the records the module has.
inline const SampleRecord* ChannelRecord(const PlayerData& data, const ChannelState& channel) {
  if (data.ModuleFormat != kModuleFormatMod) return nullptr;
  if (channel.SampleIndex >= data.SampleCount || channel.SampleIndex >= kSampleRecordCount) {
    return nullptr;
  }
  return &data.SampleRecords[channel.SampleIndex];
}

}  // namespace show
