#include "machine/dos/dos.h"

namespace machine {

Dos::Dos(Cpu& cpu, const MachineConfig& config) : cpu_(cpu), config_(config) {
  cpu_.WriteVector(0x21, cpu_.RegisterHandler("DOS int 21h", [this](Registers& r) { Service(r); }));
}

Registers Dos::StartProgram() { return Registers{}; }

void Dos::Service(Registers&) {}

}  // namespace machine
