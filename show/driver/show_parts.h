#pragma once

#include "machine/cpu.h"

namespace show {

class Player;

// What the steps of the show call: the machine, the player and every visual part.
struct ShowParts {
  machine::Cpu& cpu;
  Player& player;
};

}  // namespace show
