// One scan-out of a whole 400-line frame per iteration, and the input status read that a
// retrace wait polls.
#include <benchmark/benchmark.h>

#include <optional>

#include "machine/machine.h"

namespace machine {
namespace {

MachineConfig BenchConfig() {
  MachineConfig config;
  config.ultrasound = std::nullopt;
  return config;
}

void Int10(Cpu& cpu, std::uint16_t ax) {
  Registers regs;
  regs.ax = ax;
  cpu.Int(0x10, regs);
}

void OutIndexed(Cpu& cpu, std::uint16_t port, std::uint8_t index, std::uint8_t value) {
  cpu.Out16(port, static_cast<std::uint16_t>(index | (value << 8)));
}

// Every plane byte differs from its neighbours, so no shortcut on equal pixels helps.
void FillPlanes(Vga& vga) {
  for (std::uint32_t offset = 0; offset < 0x10000; ++offset) {
    for (int plane = 0; plane < 4; ++plane) {
      vga.video_memory().SetPlaneByte(
          plane, static_cast<std::uint16_t>(offset),
          static_cast<std::uint8_t>(offset * 7 + static_cast<std::uint32_t>(plane) * 61));
    }
  }
}

void RunScanOut(benchmark::State& state, Machine& pc) {
  FillPlanes(pc.vga());
  Frame frame;
  for (auto _ : state) {
    pc.vga().ScanOut(frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}

void BM_ScanOutMode13h(benchmark::State& state) {
  Machine pc(BenchConfig());
  Int10(pc.cpu(), 0x13);
  RunScanOut(state, pc);
}
BENCHMARK(BM_ScanOutMode13h)->Unit(benchmark::kMillisecond);

// The unchained layout with 160-byte rows, each pixel row on 4 scan lines, panned.
void BM_ScanOutUnchainedWidePanned(benchmark::State& state) {
  Machine pc(BenchConfig());
  Cpu& cpu = pc.cpu();
  Int10(cpu, 0x13);
  OutIndexed(cpu, 0x3C4, 0x04, 0x06);
  OutIndexed(cpu, 0x3CE, 0x05, 0x40);
  OutIndexed(cpu, 0x3CE, 0x06, 0x05);
  OutIndexed(cpu, 0x3D4, 0x13, 0x50);
  OutIndexed(cpu, 0x3D4, 0x14, 0x00);
  OutIndexed(cpu, 0x3D4, 0x17, 0xE3);
  OutIndexed(cpu, 0x3D4, 0x09, 0x43);
  cpu.In8(0x3DA);
  cpu.Out8(0x3C0, 0x33);
  cpu.Out8(0x3C0, 0x06);
  pc.vga().RestartFrameTiming();  // latch the panning now
  RunScanOut(state, pc);
}
BENCHMARK(BM_ScanOutUnchainedWidePanned)->Unit(benchmark::kMillisecond);

void BM_ScanOutText(benchmark::State& state) {
  Machine pc(BenchConfig());
  for (std::uint32_t i = 0; i < 80 * 25; ++i) {
    pc.memory().Write16(0xB8000 + 2 * i,
                        static_cast<std::uint16_t>(((i * 13) & 0x7F) << 8 | (i & 0xFF)));
  }
  Frame frame;
  for (auto _ : state) {
    pc.vga().ScanOut(frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_ScanOutText)->Unit(benchmark::kMillisecond);

// One input status read through the bus, as a retrace wait issues it (time advances too).
void BM_InputStatusRead(benchmark::State& state) {
  Machine pc(BenchConfig());
  Int10(pc.cpu(), 0x13);
  Cpu& cpu = pc.cpu();
  for (auto _ : state) benchmark::DoNotOptimize(cpu.In8(0x3DA));
}
BENCHMARK(BM_InputStatusRead);

// One map-mask write into the A000h window.
void BM_UnchainedWrite(benchmark::State& state) {
  Machine pc(BenchConfig());
  Cpu& cpu = pc.cpu();
  Int10(cpu, 0x13);
  OutIndexed(cpu, 0x3C4, 0x04, 0x06);
  OutIndexed(cpu, 0x3C4, 0x02, 0x03);
  Memory& memory = pc.memory();
  std::uint32_t offset = 0;
  for (auto _ : state) {
    memory.Write8(0xA0000 + (offset & 0xFFFF), static_cast<std::uint8_t>(offset));
    ++offset;
  }
}
BENCHMARK(BM_UnchainedWrite);

}  // namespace
}  // namespace machine
