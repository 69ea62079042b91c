#pragma once

#include <cstdint>

#include "machine/cpu.h"
#include "machine/keyboard_controller.h"
#include "machine/pic.h"
#include "machine/pit.h"

namespace machine {

// The BIOS outside video, as POST leaves the machine: every vector of the table points at a
// BIOS handler (an iret unless the BIOS serves it), the timer handler counts the ticks since
// midnight, the keyboard handler takes the scan code, the interrupt controllers' masks are
// set (IRQ 0, 1, 2 and 6 open on the master) and the timer runs at 18.2065 Hz.
//
// Services other parts install later (int 10h video, int 21h DOS) simply overwrite their
// vectors.
class BiosSystem {
 public:
  // Master mask: IRQ 0 timer, 1 keyboard, 2 cascade and 6 diskette open.
  static constexpr std::uint8_t kMasterMask = 0xB8;
  // Slave mask: IRQ 9 (redirected to IRQ 2), 13 (coprocessor) and 14 (hard disk) open.
  static constexpr std::uint8_t kSlaveMask = 0x9D;

  BiosSystem(Cpu& cpu, Pic& pic, Pit& pit, KeyboardController& keyboard);

  // Ticks since midnight at 0040:006Ch.
  std::uint32_t TickCount();

 private:
  void InstallVectors();
  // int 08h (IRQ 0).
  void TimerInterrupt();
  // int 09h (IRQ 1).
  void KeyboardInterrupt();
  // An IRQ 2-7 nobody hooked: acknowledge it if it is really in service (IRQ 7 may be spurious).
  void UnexpectedMasterInterrupt(int line);
  // IRQ 8-15 nobody hooked: acknowledge both controllers; IRQ 9 goes on to int 0Ah.
  void SlaveInterrupt(int line);

  Cpu& cpu_;
};

}  // namespace machine
