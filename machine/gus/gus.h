#pragma once

#include <cstdint>
#include <vector>

#include "machine/audio.h"
#include "machine/io_bus.h"
#include "machine/machine_config.h"
#include "machine/pic.h"
#include "machine/scheduler.h"

namespace machine {

// The Gravis Ultrasound's GF1 at its base port: card memory, 32 voices, timers.
class Gus {
 public:
  Gus(Scheduler& scheduler, IoBus& bus, Pic& pic, const UltrasoundConfig& config);

  // Everything the card produced since the last call, rendered up to now first.
  void TakeOutput(std::vector<AudioBlock>& out);
  // Current output rate: 617400 / max(14, active voices).
  std::uint32_t OutputRateHz() const;
};

}  // namespace machine
