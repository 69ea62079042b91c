#include "show/gus/player_init.h"

#include "show/gus/ultrasnd.h"

namespace show {

namespace {
constexpr std::uint32_t kPspEnvironment = 0x2C;
}

std::optional<GusInitResult> PlayerInit(machine::Cpu& cpu, GusDriver& driver, GusConfig& config,
                                        std::uint16_t& entry_flags, std::uint16_t flags,
                                        std::uint16_t caller_port, std::uint16_t psp_segment) {
  entry_flags = flags;
  std::optional<GusInitResult> found;
  if (!(flags & InitReadUltrasnd)) {
    // InitUsePort picks the caller's port; otherwise GusInit probes.
    found = driver.GusInit(flags, caller_port);
  } else {
    machine::Memory& memory = cpu.memory();
    std::uint16_t environment = memory.Read16(machine::FarPtr{kPspEnvironment, psp_segment});
    std::optional<UltrasndValue> ultrasnd = FindUltrasnd(memory, environment);
    if (ultrasnd) {
      // A value without a port names no card; there is no fallback to probing.
      if (!ultrasnd->port) return std::nullopt;
      config.CardPort = *ultrasnd->port;
      if (ultrasnd->irq) config.CardIrq = *ultrasnd->irq;
      found = driver.GusInit(GusDriver::kInitTestPort, *ultrasnd->port);
    } else if (flags & InitProbe) {
      found = driver.GusInit(0, 0);
    }
  }
  if (!found) return std::nullopt;
  config.CardPort = found->port;
  config.CardMemoryKB = found->memory_kb;
  return found;
}

}  // namespace show
