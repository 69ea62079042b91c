#pragma once

#include "machine/cpu.h"
#include "machine/keyboard_controller.h"
#include "machine/pic.h"
#include "machine/pit.h"

namespace machine {

// The BIOS outside video: the vector table's defaults, the data area at 0040h, the timer
// handler (tick count at 0040:006Ch, end of interrupt) and the keyboard handler.
class BiosSystem {
 public:
  BiosSystem(Cpu& cpu, Pic& pic, Pit& pit, KeyboardController& keyboard);

  // Ticks since midnight at 0040:006Ch.
  std::uint32_t TickCount();

 private:
  Cpu& cpu_;
};

}  // namespace machine
