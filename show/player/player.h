#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "machine/cpu.h"
#include "machine/far_pointer.h"
#include "show/gus/gus_driver.h"
#include "show/module/module_load.h"
#include "show/player/player_clock.h"
#include "show/player/player_data.h"
#include "show/player/sequencer.h"

namespace show {

struct PlayerInitResult {
  bool carry = false;
  std::uint16_t CardMemoryKB = 0;
  std::uint16_t CardPort = 0;
};

// The music player: its data, the card driver, the load, the clock and the sequencer, with
// the player's entry points. The clock runs inside the machine's timer interrupt.
class Player {
 public:
  explicit Player(machine::Cpu& cpu);
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Finds, resets and sizes the card (flags InitUsePort, InitReadUltrasnd, InitProbe).
  PlayerInitResult PlayerInit(std::uint16_t flags, std::uint16_t port, std::uint16_t psp_segment);
  // Loads a module: from a file (flags 0, or kLoadAtOffset with `offset`) or from an image in
  // memory (kLoadFromMemory). Errors 1 (not recognised), 2 (sample data short), 17 (no memory).
  PlayerLoadResult PlayerLoad(std::uint16_t flags, const NameOrAddress& name_or_address,
                              std::uint32_t offset = 0);
  PlayerFreeResult PlayerFree();
  // Master level 0..64; heard from the next player tick.
  void PlayerSetMasterVolume(std::uint8_t level);
  // Flags: bit 15 polled at the rate in bits 0-7 (returns PlayerPollClock's far address);
  // otherwise bit 0 card timer, or the PC timer with bit 1 chaining to the previous handler.
  machine::FarPtr PlayerStartClock(std::uint16_t flags) { return clock_.PlayerStartClock(flags); }
  void PlayerStopClock() { clock_.PlayerStopClock(); }
  void PlayerPollClock() { clock_.PlayerPollClock(); }

  const PlayerData& data() const { return data_; }
  GusDriver& gus() { return gus_; }

  // Called after each decoded row, inside the clock's tick (for front ends).
  void SetRowObserver(std::function<void(const RowEvent&)> observer) {
    sequencer_.SetRowObserver(std::move(observer));
  }

 private:
  machine::Cpu& cpu_;
  PlayerData data_;
  GusDriver gus_;
  ModuleLoader loader_;
  Sequencer sequencer_;
  PlayerClock clock_;
  std::uint16_t psp_segment_ = 0;
};

}  // namespace show
