#include "machine/vga/vga.h"

namespace machine {

Vga::Vga(Scheduler& scheduler, IoBus& bus, Memory& memory) : scheduler_(scheduler) {
  bus.Claim(0x3C0, 0x3CF, this);
  bus.Claim(0x3D4, 0x3D5, this);
  bus.Claim(0x3DA, 0x3DA, this);
  memory.MapVideo(this);
}

std::uint8_t Vga::In8(std::uint16_t) { return 0; }
void Vga::Out8(std::uint16_t, std::uint8_t) {}
std::uint8_t Vga::ReadMemory(std::uint32_t) { return 0; }
void Vga::WriteMemory(std::uint32_t, std::uint8_t) {}

}  // namespace machine
