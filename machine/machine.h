#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "machine/bios/bios_system.h"
#include "machine/bios/bios_video.h"
#include "machine/cpu.h"
#include "machine/dos/dos.h"
#include "machine/gus/gus.h"
#include "machine/io_bus.h"
#include "machine/keyboard_controller.h"
#include "machine/machine_config.h"
#include "machine/memory.h"
#include "machine/pic.h"
#include "machine/pit.h"
#include "machine/scheduler.h"
#include "machine/vga/vga.h"

namespace machine {

// A 386 PC with VGA, DOS, BIOS and (optionally) an Ultrasound, booted to the DOS prompt in
// text mode. Knows nothing of the program it runs.
class Machine {
 public:
  explicit Machine(MachineConfig config);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // A program: called with the CPU and its start-up registers (DS = ES = PSP, SS:SP).
  using Program = std::function<void(Cpu&, Registers&)>;

  struct RunResult {
    bool exited = false;  // ended through DOS function 4Ch
    std::uint8_t exit_code = 0;
    bool halted = false;       // stopped by the host (RequestHalt)
    bool not_started = false;  // too big for the machine's memory: DOS did not start it
  };
  // Runs the program until it exits through DOS, returns, or the host halts the machine.
  RunResult Run(const Program& program);

  const MachineConfig& config() const { return config_; }
  Scheduler& scheduler() { return scheduler_; }
  Memory& memory() { return memory_; }
  IoBus& bus() { return bus_; }
  Pic& pic() { return pic_; }
  Cpu& cpu() { return cpu_; }
  Pit& pit() { return pit_; }
  KeyboardController& keyboard() { return keyboard_; }
  Vga& vga() { return vga_; }
  BiosSystem& bios() { return bios_system_; }
  BiosVideo& bios_video() { return bios_video_; }
  Dos& dos() { return dos_; }
  Gus* gus() { return gus_.get(); }

 private:
  MachineConfig config_;
  Scheduler scheduler_;
  Memory memory_;
  IoBus bus_;
  Pic pic_;
  Cpu cpu_;
  Pit pit_;
  KeyboardController keyboard_;
  Vga vga_;
  BiosSystem bios_system_;
  BiosVideo bios_video_;
  Dos dos_;
  std::unique_ptr<Gus> gus_;
};

}  // namespace machine
