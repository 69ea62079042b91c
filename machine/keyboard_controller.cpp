#include "machine/keyboard_controller.h"

namespace machine {

namespace {
constexpr std::uint16_t kDataPort = 0x60;
constexpr std::uint16_t kStatusPort = 0x64;
}  // namespace

KeyboardController::KeyboardController(Pic& pic, IoBus& bus) : pic_(pic) {
  bus.Claim(kDataPort, kDataPort, this);
  bus.Claim(kStatusPort, kStatusPort, this);
}

void KeyboardController::Deliver(std::uint8_t scan_code) {
  data_ = scan_code;
  output_full_ = true;
  pic_.RaiseIrq(1);
}

std::uint8_t KeyboardController::In8(std::uint16_t port) {
  if (port == kDataPort) {
    output_full_ = false;
    return data_;
  }
  return static_cast<std::uint8_t>(kIdleStatus | (output_full_ ? kOutputFull : 0));
}

void KeyboardController::Out8(std::uint16_t, std::uint8_t) {}

}  // namespace machine
