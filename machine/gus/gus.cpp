#include "machine/gus/gus.h"

namespace machine {

Gus::Gus(Scheduler&, IoBus&, Pic&, const UltrasoundConfig&) {}

void Gus::TakeOutput(std::vector<AudioBlock>&) {}

std::uint32_t Gus::OutputRateHz() const { return 44100; }

}  // namespace machine
