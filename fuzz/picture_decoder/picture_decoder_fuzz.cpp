// Feeds arbitrary records to PictureDecoder. The first input byte chooses the room of the
// destination; the decoder must stop inside it, and must never touch memory around it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "machine/cpu.h"
#include "machine/io_bus.h"
#include "machine/memory.h"
#include "machine/pic.h"
#include "machine/scheduler.h"
#include "show/display/picture_decoder.h"

namespace {

constexpr std::uint32_t kDestination = 0x40000;
constexpr std::uint8_t kGuard = 0xA5;

// The decoder needs only memory and a CPU to reach it.
struct Core {
  machine::Scheduler scheduler;
  machine::Memory memory;
  machine::IoBus bus;
  machine::Pic pic{bus};
  machine::Cpu cpu{scheduler, memory, bus, pic};
};

Core& Pc() {
  static Core core;
  return core;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  Core& pc = Pc();
  const std::uint32_t room = 1 + data[0] * 257u;  // 1 .. 65,536 bytes
  const std::span<const std::uint8_t> record(data + 1, size - 1);

  machine::Memory& memory = pc.memory;
  memory.Fill(kDestination - 16, 0x10000 + 32, kGuard);
  show::PictureDecoder decoder(pc.cpu);
  // Both ways in: from the caller's data and from machine memory.
  decoder.Decode(record, {0, kDestination >> 4}, room);
  if (record.size() <= 0x10000) {
    memory.WriteBlock(0x20000, record);
    decoder.Decode(machine::FarPtr{0, 0x2000}, {0, kDestination >> 4}, room);
  }
  for (std::uint32_t i = kDestination + room; i < kDestination + 0x10000 + 16; ++i)
    if (memory.Read8(i) != kGuard) std::abort();
  for (std::uint32_t i = kDestination - 16; i < kDestination; ++i)
    if (memory.Read8(i) != kGuard) std::abort();
  return 0;
}
