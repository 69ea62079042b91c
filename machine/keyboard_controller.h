#pragma once

#include <cstdint>

#include "machine/io_bus.h"
#include "machine/pic.h"

namespace machine {

// The 8042 as programs see it: port 60h holds the last scan code, port 64h the status.
class KeyboardController : public IoDevice {
 public:
  KeyboardController(Pic& pic, IoBus& bus);

  // A key event from the front end (set 1 scan code: make, or make | 80h for a release).
  void Deliver(std::uint8_t scan_code);

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;

 private:
  Pic& pic_;
  std::uint8_t data_ = 0;
};

}  // namespace machine
