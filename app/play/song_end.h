#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "machine/memory.h"
#include "show/player/player_data.h"
#include "show/player/sequencer.h"

namespace app {

// Decides where a module's song ends. The player itself never ends: after its last order
// position it starts again, and a jump backwards repeats part of the song forever. The song
// has ended when a row is decoded that
//   - lies at a lower order position than the row before it (the wrap, a jump back), or
//   - repeats a row of the same order position that was not reached by a pattern loop, or
//   - sets speed 0: the player would then hold that row for 65536 ticks (about 22 minutes at
//     the start tempo); the song ends one row later instead.
class SongEnd {
 public:
  struct Verdict {
    std::string reason;
    std::uint32_t ticks_to_play = 0;  // of the ending row still to be heard
  };

  // Looks at a row just decoded; something when the song ended with it.
  std::optional<Verdict> OnRow(const show::RowEvent& row, const show::PlayerData& data,
                               machine::Memory& memory);

 private:
  // Whether the row holds a pattern-loop jump (E6z, z not 0) in some channel.
  static bool HasLoopJump(const show::RowEvent& row, const show::PlayerData& data,
                          machine::Memory& memory);

  std::optional<show::RowEvent> previous_;
  bool previous_loops_ = false;
  std::uint16_t previous_speed_ = 6;
  std::set<std::pair<int, int>> visited_;
};

}  // namespace app
