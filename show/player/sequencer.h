#pragma once

#include <cstdint>
#include <functional>

#include "machine/memory.h"
#include "show/player/cell.h"
#include "show/player/player_data.h"

namespace show {

class GusDriver;

// A row as the sequencer decodes it (for front ends that show or log the song's progress).
struct RowEvent {
  std::uint8_t OrderPosition = 0;
  std::uint8_t Row = 0;
  std::uint8_t Pattern = 0;
  std::uint32_t RowAddress = 0;  // linear address of the row's first cell
};

// The tick routine of the MOD family: every tick runs each channel's per-tick routine; on
// the last tick of a row it steps to the next row and decodes it.
class Sequencer {
 public:
  Sequencer(machine::Memory& memory, PlayerData& data, GusDriver& gus)
      : memory_(memory), data_(data), gus_(gus) {}

  void SequencerTick();

  // Called after each row is decoded, inside the tick.
  void SetRowObserver(std::function<void(const RowEvent&)> observer) {
    row_observer_ = std::move(observer);
  }

 private:
  void PerTickPass();
  void StepRow();
  void DecodeRow();
  void DecodeCell(ChannelState& channel, const Cell& cell);
  // The cell at a linear address; rows outside the pattern buffer read as empty cells.
  Cell ReadCell(std::uint32_t linear) const;

  machine::Memory& memory_;
  PlayerData& data_;
  GusDriver& gus_;
  std::function<void(const RowEvent&)> row_observer_;
};

}  // namespace show
