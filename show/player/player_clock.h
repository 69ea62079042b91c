#pragma once

#include <cstdint>

#include "machine/cpu.h"
#include "machine/far_pointer.h"
#include "show/player/player_data.h"
#include "show/player/sequencer.h"

namespace show {

class GusDriver;

// PlayerStartClock flags.
inline constexpr std::uint16_t kClockCardTimer = 1 << 0;
inline constexpr std::uint16_t kClockChain = 1 << 1;
inline constexpr std::uint16_t kClockPolled = 1 << 15;

// The player's clock: the PC's interval timer at 500.076 interrupts per second, the card's
// timer, or the caller's polls. Each clock step advances the tempo accumulator and runs one
// player tick whenever it borrows.
class PlayerClock {
 public:
  PlayerClock(machine::Cpu& cpu, PlayerData& data, GusDriver& gus, Sequencer& sequencer);

  // Polled mode returns the far address of PlayerPollClock (to be called r times a second);
  // the interrupt modes return 0:0.
  machine::FarPtr PlayerStartClock(std::uint16_t flags);
  void PlayerStopClock();
  void PlayerPollClock() { ClockStep(); }

 private:
  void StartPcTimer(std::uint16_t flags);
  void StartCardTimer();
  void InstallHandler(std::uint8_t vector, machine::FarPtr handler);
  void ClockStep();
  void Tick();
  void PcTimerInterrupt(machine::Registers& regs);
  void CardTimerInterrupt();
  void CardWrite(std::uint16_t offset, std::uint8_t value);

  machine::Cpu& cpu_;
  PlayerData& data_;
  GusDriver& gus_;
  Sequencer& sequencer_;
  machine::FarPtr pc_timer_handler_;
  machine::FarPtr card_timer_handler_;
  machine::FarPtr poll_clock_;
};

}  // namespace show
