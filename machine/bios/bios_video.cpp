#include "machine/bios/bios_video.h"

namespace machine {

BiosVideo::BiosVideo(Cpu& cpu, Vga& vga) : cpu_(cpu), vga_(vga) {
  cpu_.WriteVector(0x10, cpu_.RegisterHandler("BIOS int 10h", [this](Registers& r) { Service(r); }));
}

void BiosVideo::SetMode(std::uint8_t) {}

void BiosVideo::Service(Registers& regs) {
  if (regs.ah() == 0x00) SetMode(regs.al() & 0x7F);
}

}  // namespace machine
