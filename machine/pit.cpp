#include "machine/pit.h"

namespace machine {

Pit::Pit(Scheduler& scheduler, Pic& pic, IoBus& bus) : scheduler_(scheduler), pic_(pic) {
  bus.Claim(0x40, 0x43, this);
}

std::uint32_t Pit::Channel0Divisor() const { return 65536; }

std::uint8_t Pit::In8(std::uint16_t) { return 0; }

void Pit::Out8(std::uint16_t, std::uint8_t) {}

}  // namespace machine
