#pragma once

#include <cstdint>

#include "machine/machine.h"

namespace test_support {

struct StartedProgram {
  machine::Registers start;  // the registers DOS hands the program
  bool shrunk = false;       // the program's block was shrunk without error
};

// DOS starts the program, which then shrinks its block to its code, data and stack so the
// rest of conventional memory is free for the blocks it allocates.
inline StartedProgram StartProgramShrunk(machine::Machine& pc) {
  StartedProgram program;
  program.start = pc.dos().StartProgram();
  const machine::Registers& start = program.start;
  machine::Registers regs;
  regs.ax = 0x4A00;
  regs.es = start.ds;
  regs.bx = static_cast<std::uint16_t>((start.ss - start.ds) + start.sp / 16 + 1);
  pc.cpu().Int(0x21, regs);
  program.shrunk = !regs.carry;
  return program;
}

}  // namespace test_support
