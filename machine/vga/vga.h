#pragma once

#include <cstdint>

#include "machine/io_bus.h"
#include "machine/memory.h"
#include "machine/scheduler.h"
#include "machine/vga/frame.h"

namespace machine {

// The VGA adapter: 256 KB in four planes behind A0000h, sequencer, graphics controller,
// CRT controller, attribute controller, DAC, input status, and the frame timing.
class Vga : public IoDevice, public MemoryDevice {
 public:
  Vga(Scheduler& scheduler, IoBus& bus, Memory& memory);

  void SetFrameSink(FrameSink* sink) { sink_ = sink; }

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t ReadMemory(std::uint32_t linear) override;
  void WriteMemory(std::uint32_t linear, std::uint8_t value) override;

 private:
  Scheduler& scheduler_;
  FrameSink* sink_ = nullptr;
};

}  // namespace machine
