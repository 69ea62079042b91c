#pragma once

#include <array>
#include <cstdint>

#include "show/player/cell.h"
#include "show/player/player_data.h"

namespace show {

// What a first-tick handler sees of the cell it acts on.
struct CellContext {
  PlayerData& data;
  ChannelState& channel;
  const SampleRecord* record;  // nullptr: the channel has no sample
  const Cell& cell;
};

// Called once per cell with the command's parameter; answers whether it has taken care of
// the cell's period itself.
using FirstTickHandler = bool (*)(CellContext& context, std::uint8_t parameter);

// First-tick handlers of the main commands, indexed by the command number.
extern const std::array<FirstTickHandler, 16> EffectTable;
// First-tick handlers of the extended commands Ey, indexed by y; they receive z.
extern const std::array<FirstTickHandler, 16> ExtendedEffectTable;

// Period limits of the slides.
inline constexpr std::uint16_t kSlidePeriodMin = 83;
inline constexpr std::uint16_t kSlidePeriodMax = 832;

}  // namespace show
