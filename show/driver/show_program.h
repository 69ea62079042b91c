#pragma once

#include <cstdint>
#include <span>

#include "machine/cpu.h"
#include "machine/registers.h"
#include "show/driver/show_driver.h"
#include "show/driver/show_parts.h"
#include "show/parts/credits/credits_part.h"
#include "show/parts/field/field_part.h"
#include "show/parts/fractal_zoom/fractal_part.h"
#include "show/parts/logo_scroller/logo_scroller.h"
#include "show/parts/opening_picture/opening_picture.h"
#include "show/parts/plasma/plasma_part.h"
#include "show/parts/texture_tunnel/texture_tunnel.h"
#include "show/parts/texture_warp/warp_part.h"
#include "show/parts/title_card/title_card.h"
#include "show/player/player.h"

namespace show {

// The whole program as DOS loads it: the player and every part with their data, and the
// driver that runs them in the show's order.
class ShowProgram {
 public:
  explicit ShowProgram(machine::Cpu& cpu);
  // The same program walking another sequence (tests).
  ShowProgram(machine::Cpu& cpu, std::span<const ShowStep> sequence);
  ShowProgram(const ShowProgram&) = delete;
  ShowProgram& operator=(const ShowProgram&) = delete;

  // The program's entry (Machine::Program): from DOS's hand-over to the exit through 4Ch.
  void Main(const machine::Registers& start) { driver_.Main(start); }

  void SetStepObserver(StepObserver* observer) { driver_.SetStepObserver(observer); }
  std::uint32_t SyncTicks() const { return player_.data().SyncTicks; }
  // Whether PlayerInit found the card.
  bool CardFound() const { return player_.data().GusConfig.CardMemoryKB != 0; }

  // About how long the show runs, start-up included (for progress displays).
  double ExpectedLengthSeconds() const;

  const Player& player() const { return player_; }
  const ShowDriver& driver() const { return driver_; }

 private:
  std::span<const ShowStep> sequence_;
  Player player_;
  LogoScroller logo_;
  OpeningPicture opening_;
  TitleCard title_card_;
  TextureTunnel tunnel_;
  PlasmaPart plasma_;
  FieldPart field_;
  FractalPart fractal_;
  WarpPart warp_;
  CreditsPart credits_;
  ShowParts parts_;
  ShowDriver driver_;
};

}  // namespace show
