#pragma once

#include <cstdint>

#include "machine/cpu.h"
#include "machine/machine_config.h"

namespace machine {

// DOS (int 21h): text output, memory blocks, files of one host folder, exit; the PSP and
// environment block of the program it starts.
class Dos {
 public:
  Dos(Cpu& cpu, const MachineConfig& config);

  // Loads the program: environment block, PSP, and the memory block it starts owning.
  // Returns the registers the program starts with (DS = ES = PSP, SS:SP its stack).
  Registers StartProgram();

 private:
  void Service(Registers& regs);

  Cpu& cpu_;
  const MachineConfig& config_;
};

}  // namespace machine
