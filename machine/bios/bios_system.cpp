#include "machine/bios/bios_system.h"

namespace machine {

BiosSystem::BiosSystem(Cpu& cpu, Pic&, Pit&, KeyboardController&) : cpu_(cpu) {}

std::uint32_t BiosSystem::TickCount() { return cpu_.memory().Read32(0x46C); }

}  // namespace machine
