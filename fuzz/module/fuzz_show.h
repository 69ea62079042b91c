#pragma once

// What every fuzz input starts from: a machine with DOS and the card, the program's memory
// block shrunk as the show's driver does, and a player that has found its card.
#include <utility>

#include "machine/machine.h"
#include "show/player/player.h"

struct FuzzShow {
  explicit FuzzShow(machine::MachineConfig config) : pc(std::move(config)), player(pc.cpu()) {
    machine::Registers start = pc.dos().StartProgram();
    machine::Registers regs;
    regs.ax = 0x4A00;
    regs.es = start.ds;
    regs.bx = static_cast<std::uint16_t>((start.ss - start.ds) + start.sp / 16 + 1);
    pc.cpu().Int(0x21, regs);
    if (player.PlayerInit(7, 0, start.ds).carry) __builtin_trap();
  }

  machine::Machine pc;
  show::Player player;
};
