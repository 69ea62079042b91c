#include "machine/keyboard_controller.h"

namespace machine {

KeyboardController::KeyboardController(Pic& pic, IoBus& bus) : pic_(pic) {
  bus.Claim(0x60, 0x60, this);
  bus.Claim(0x64, 0x64, this);
}

void KeyboardController::Deliver(std::uint8_t scan_code) {
  data_ = scan_code;
  pic_.RaiseIrq(1);
}

std::uint8_t KeyboardController::In8(std::uint16_t port) { return port == 0x60 ? data_ : 0x1C; }

void KeyboardController::Out8(std::uint16_t, std::uint8_t) {}

}  // namespace machine
