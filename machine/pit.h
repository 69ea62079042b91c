#pragma once

#include <cstdint>

#include "machine/io_bus.h"
#include "machine/pic.h"
#include "machine/scheduler.h"

namespace machine {

// 8253/8254 interval timer, channel 0 (IRQ 0), ports 40h-43h. Input clock 105/88 MHz.
class Pit : public IoDevice {
 public:
  Pit(Scheduler& scheduler, Pic& pic, IoBus& bus);

  // Divisor now in force on channel 0 (65536 for a written 0).
  std::uint32_t Channel0Divisor() const;

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;

 private:
  Scheduler& scheduler_;
  Pic& pic_;
};

}  // namespace machine
