// Host time for one virtual second of a machine that waits: the timer at 500 Hz with a
// handler that only acknowledges, and the foreground polling the VGA input status.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "machine/machine.h"

namespace machine {
namespace {

constexpr std::uint16_t kInputStatus = 0x3DA;
constexpr std::uint8_t kVerticalRetrace = 0x08;
// One virtual second of port reads at one bus cycle each.
constexpr int kReadsPerSecond = static_cast<int>(kPicosecondsPerSecond / kBusCycle);

// A machine whose timer runs at 500.076 Hz (divisor 2386) into a handler that only sends EOI.
struct IdleMachine {
  explicit IdleMachine(bool timer_on) : pc(Config()) {
    Cpu& cpu = pc.cpu();
    cpu.WriteVector(
        0x08, cpu.RegisterHandler("bench IRQ 0", [&cpu](Registers&) { cpu.Out8(0x20, 0x20); }));
    if (timer_on) {
      cpu.Out8(0x43, 0x36);
      cpu.Out8(0x40, 0x52);
      cpu.Out8(0x40, 0x09);
    } else {
      cpu.Out8(0x21, 0xFF);
    }
  }
  static MachineConfig Config() {
    MachineConfig config;
    config.ultrasound.reset();
    return config;
  }
  Machine pc;
};

// The same number of port reads as a second of polling makes.
void PollOneSecond(benchmark::State& state, bool timer_on, std::uint16_t port) {
  IdleMachine idle(timer_on);
  Cpu& cpu = idle.pc.cpu();
  for (auto _ : state) {
    std::uint8_t folded = 0;
    for (int i = 0; i < kReadsPerSecond; ++i) folded ^= cpu.In8(port);
    benchmark::DoNotOptimize(folded);
  }
  state.counters["virtual_s_per_host_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PollStatusSecondWithTimer500Hz(benchmark::State& state) {
  PollOneSecond(state, true, kInputStatus);
}
void BM_PollStatusSecondTimerMasked(benchmark::State& state) {
  PollOneSecond(state, false, kInputStatus);
}
// Peer: the machine core alone (bus, clock, interrupt check) on a port no device claims.
void BM_PollUnclaimedPortSecondWithTimer500Hz(benchmark::State& state) {
  PollOneSecond(state, true, 0x3333);
}

// The show's WaitRetrace (until bit 3 clear, then until set), repeated for a virtual second.
void BM_WaitRetraceSecondWithTimer500Hz(benchmark::State& state) {
  IdleMachine idle(true);
  Cpu& cpu = idle.pc.cpu();
  std::int64_t frames = 0;
  for (auto _ : state) {
    Picoseconds end = cpu.Now() + kPicosecondsPerSecond;
    while (cpu.Now() < end) {
      while (cpu.In8(kInputStatus) & kVerticalRetrace) {
      }
      while (!(cpu.In8(kInputStatus) & kVerticalRetrace)) {
      }
      ++frames;
    }
  }
  state.counters["frames_per_virtual_s"] =
      benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_PollStatusSecondWithTimer500Hz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PollStatusSecondTimerMasked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PollUnclaimedPortSecondWithTimer500Hz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaitRetraceSecondWithTimer500Hz)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace machine
