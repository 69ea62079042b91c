#pragma once

#include <cstdint>

#include "machine/io_bus.h"
#include "machine/pic.h"

namespace machine {

// The 8042 as programs see it: port 60h holds the last scan code, port 64h the status.
// Reading 60h does not destroy the code (a program may poll it after int 9 has run); it only
// clears "output buffer full". Commands written to 60h/64h are accepted and ignored.
class KeyboardController : public IoDevice {
 public:
  KeyboardController(Pic& pic, IoBus& bus);

  // A key event from the front end (set 1 scan code: make, or make | 80h for a release).
  // Raises IRQ 1; the interrupt controller's mask decides whether it reaches the CPU.
  void Deliver(std::uint8_t scan_code);

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;

 private:
  // Status bits: 0 output buffer full, 2 self-test passed, 4 keyboard not inhibited.
  static constexpr std::uint8_t kOutputFull = 0x01;
  static constexpr std::uint8_t kIdleStatus = 0x14;

  Pic& pic_;
  std::uint8_t data_ = 0;
  bool output_full_ = false;
};

}  // namespace machine
