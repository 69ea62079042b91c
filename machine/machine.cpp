#include "machine/machine.h"

#include "machine/stop.h"

namespace machine {

Machine::Machine(MachineConfig config)
    : config_(std::move(config)),
      pic_(bus_),
      cpu_(scheduler_, memory_, bus_, pic_),
      pit_(scheduler_, pic_, bus_),
      keyboard_(pic_, bus_),
      vga_(scheduler_, bus_, memory_),
      bios_system_(cpu_, pic_, pit_, keyboard_),
      bios_video_(cpu_, vga_),
      dos_(cpu_, config_) {
  if (config_.ultrasound) {
    gus_ = std::make_unique<Gus>(scheduler_, bus_, pic_, *config_.ultrasound);
  }
  bios_video_.SetMode(0x03);
}

Machine::RunResult Machine::Run(const Program& program) {
  RunResult result;
  try {
    // Inside: an interrupt taken as the program starts may already halt the machine.
    std::optional<Registers> regs = dos_.StartFromPrompt();
    if (!regs) {
      result.not_started = true;
      return result;
    }
    program(cpu_, *regs);
  } catch (const Stop& stop) {
    if (stop.reason == Stop::Reason::kProgramExit) {
      result.exited = true;
      result.exit_code = stop.exit_code;
    } else {
      result.halted = true;
    }
  }
  return result;
}

}  // namespace machine
