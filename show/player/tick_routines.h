#pragma once

#include <array>

#include "show/player/player_data.h"

namespace show {

class GusDriver;

// What a per-tick routine sees: its channel, with the channel's voice selected.
struct TickContext {
  PlayerData& data;
  GusDriver& gus;
  ChannelState& channel;
  const SampleRecord* record;  // nullptr: the channel has no sample
};

using PerTickRoutine = void (*)(TickContext& context);

// Indexed by TickRoutineId.
extern const std::array<PerTickRoutine, 6> PerTickRoutines;

// Card writes shared by the decode and the routines: the channel's volume through
// VolumeTable, and the frequency of its sample at its period. A channel without a sample,
// or a period that names no pitch, gets no frequency write.
void WriteChannelVolume(GusDriver& gus, const PlayerData& data, const ChannelState& channel);
void WriteChannelFrequency(GusDriver& gus, const SampleRecord* record, std::uint16_t period);

}  // namespace show
