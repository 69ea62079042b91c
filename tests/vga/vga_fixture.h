#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "machine/machine.h"

namespace machine::vga_test {

inline MachineConfig NoCardConfig() {
  MachineConfig config;
  config.ultrasound = std::nullopt;
  config.ultrasnd_variable = std::nullopt;
  return config;
}

// Keeps every frame the VGA hands over (or only the last few, for long runs).
class FrameRecorder : public FrameSink {
 public:
  explicit FrameRecorder(std::size_t keep = 1000) : keep_(keep) {}
  void OnFrame(const Frame& frame) override {
    if (frames.size() == keep_) frames.erase(frames.begin());
    frames.push_back(frame);
    ++count;
  }
  std::vector<Frame> frames;
  std::uint64_t count = 0;

 private:
  std::size_t keep_;
};

inline void Int10(Cpu& cpu, std::uint16_t ax) {
  Registers regs;
  regs.ax = ax;
  cpu.Int(0x10, regs);
}

// Poll input status until bit 3 is clear, then until it is set: the start of the next
// vertical retrace.
inline void WaitRetrace(Cpu& cpu) {
  while (cpu.In8(0x3DA) & 0x08) {
  }
  while (!(cpu.In8(0x3DA) & 0x08)) {
  }
}

inline void OutIndexed(Cpu& cpu, std::uint16_t port, std::uint8_t index, std::uint8_t value) {
  cpu.Out16(port, static_cast<std::uint16_t>(index | (value << 8)));
}

// Mode 13h made unchained: the register writes of the show's display recipes.
inline void SetUnchainedMode(Cpu& cpu) {
  Int10(cpu, 0x0013);
  OutIndexed(cpu, 0x3C4, 0x04, 0x06);
  OutIndexed(cpu, 0x3C4, 0x02, 0x0F);
  OutIndexed(cpu, 0x3CE, 0x05, 0x40);
  OutIndexed(cpu, 0x3CE, 0x06, 0x05);
  OutIndexed(cpu, 0x3D4, 0x13, 0x28);
  OutIndexed(cpu, 0x3D4, 0x14, 0x00);
  OutIndexed(cpu, 0x3D4, 0x17, 0xE3);
}

inline void SetStartAddress(Cpu& cpu, std::uint16_t start) {
  OutIndexed(cpu, 0x3D4, 0x0C, static_cast<std::uint8_t>(start >> 8));
  OutIndexed(cpu, 0x3D4, 0x0D, static_cast<std::uint8_t>(start));
}

inline void SetPelPanning(Cpu& cpu, std::uint8_t value) {
  cpu.In8(0x3DA);
  cpu.Out8(0x3C0, 0x33);
  cpu.Out8(0x3C0, value);
}

inline void SetDacEntry(Cpu& cpu, std::uint8_t index, std::uint8_t r, std::uint8_t g,
                        std::uint8_t b) {
  cpu.Out8(0x3C8, index);
  cpu.Out8(0x3C9, r);
  cpu.Out8(0x3C9, g);
  cpu.Out8(0x3C9, b);
}

inline std::uint32_t Rgb(std::uint8_t r6, std::uint8_t g6, std::uint8_t b6) {
  auto widen = [](std::uint8_t v) { return static_cast<std::uint32_t>((v << 2) | (v >> 4)); };
  return (widen(r6) << 16) | (widen(g6) << 8) | widen(b6);
}

inline std::uint32_t Pixel(const Frame& frame, int x, int y) {
  return frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                      static_cast<std::size_t>(x)];
}

// FNV-1a over the pixels.
inline std::uint64_t HashFrame(const Frame& frame) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (std::uint32_t p : frame.pixels) {
    hash ^= p;
    hash *= 0x100000001B3ull;
  }
  return hash;
}

}  // namespace machine::vga_test
