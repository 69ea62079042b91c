// Host time per stereo output frame of the card model with every voice playing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "machine/machine.h"

namespace {

using machine::Cpu;

class PlayingCard {
 public:
  // `voices` voices looping samples of different lengths and pitches, all audible.
  PlayingCard(int voices, bool sixteen_bit)
      : machine_(machine::MachineConfig{}), cpu_(machine_.cpu()) {
    Reg8(0x4C, 0x07);
    Reg8(0x0E, static_cast<std::uint8_t>(voices));
    cpu_.Out8(kBase, 0x00);
    for (int v = 0; v < voices; ++v) {
      std::uint32_t points = 1500 + 97 * static_cast<std::uint32_t>(v);
      // Byte address of the sample; 16-bit voices take the word address in their registers.
      std::uint32_t byte_address = 0x8000 * static_cast<std::uint32_t>(v);
      for (std::uint32_t i = 0; i <= points; ++i) {
        double value = std::sin(2.0 * std::numbers::pi * 3.0 * (i % points) / points);
        auto word = static_cast<std::int16_t>(std::lround(value * 12000.0));
        if (sixteen_bit) {
          Poke(byte_address + 2 * i, static_cast<std::uint8_t>(word));
          Poke(byte_address + 2 * i + 1,
               static_cast<std::uint8_t>(static_cast<std::uint16_t>(word) >> 8));
        } else {
          Poke(byte_address + i, static_cast<std::uint8_t>(word >> 8));
        }
      }
      // 16-bit voices: bank bits kept, the word index inside the bank below them.
      std::uint32_t start =
          sixteen_bit ? (byte_address & 0xC0000) | ((byte_address >> 1) & 0x1FFFF) : byte_address;
      cpu_.Out8(kBase + 0x102, static_cast<std::uint8_t>(v));
      Reg8(0x00, 0x03);
      Reg16(0x01, static_cast<std::uint16_t>(600 + 37 * v));
      Reg16(0x09, static_cast<std::uint16_t>(0xE000 + 0x80 * v));
      Reg8(0x0C, static_cast<std::uint8_t>(v % 16));
      Address(0x02, start);
      Address(0x04, start + points);
      Address(0x0A, start);
      Reg8(0x00, static_cast<std::uint8_t>(sixteen_bit ? 0x0C : 0x08));
    }
    Take();
  }

  void SetMixTarget(machine::gus::MixTarget target) { machine_.gus()->SetMixTarget(target); }

  // Lets `duration` of virtual time pass and collects the card's output; returns the frames.
  std::size_t Run(machine::Picoseconds duration) {
    cpu_.Wait(duration);
    return Take();
  }

 private:
  static constexpr std::uint16_t kBase = 0x240;

  void Reg8(std::uint8_t reg, std::uint8_t value) {
    cpu_.Out8(kBase + 0x103, reg);
    cpu_.Out8(kBase + 0x105, value);
  }
  void Reg16(std::uint8_t reg, std::uint16_t value) {
    cpu_.Out8(kBase + 0x103, reg);
    cpu_.Out16(kBase + 0x104, value);
  }
  void Address(std::uint8_t high_reg, std::uint32_t address) {
    Reg16(high_reg, static_cast<std::uint16_t>((address >> 7) & 0x1FFF));
    Reg16(static_cast<std::uint8_t>(high_reg + 1),
          static_cast<std::uint16_t>((address & 0x7F) << 9));
  }
  void Poke(std::uint32_t address, std::uint8_t value) {
    Reg16(0x43, static_cast<std::uint16_t>(address));
    Reg8(0x44, static_cast<std::uint8_t>(address >> 16));
    cpu_.Out8(kBase + 0x107, value);
  }
  std::size_t Take() {
    blocks_.clear();
    machine_.gus()->TakeOutput(blocks_);
    std::size_t frames = 0;
    for (const machine::AudioBlock& block : blocks_) frames += block.samples.size();
    return frames;
  }

  machine::Machine machine_;
  Cpu& cpu_;
  std::vector<machine::AudioBlock> blocks_;
};

// The benchmark's argument picks the mixer's instruction set: 0 scalar, 1 SSE2, 2 AVX2.
void RenderFrames(benchmark::State& state, int voices, bool sixteen_bit) {
  auto target = static_cast<machine::gus::MixTarget>(state.range(0));
  if (!machine::gus::MixTargetAvailable(target)) {
    state.SkipWithError("this CPU does not have the instruction set");
    return;
  }
  PlayingCard card(voices, sixteen_bit);
  card.SetMixTarget(target);
  std::size_t frames = 0;
  for (auto _ : state) {
    frames += card.Run(100 * machine::kMillisecond);
  }
  // Host nanoseconds per stereo output frame.
  state.counters["ns_per_frame"] = benchmark::Counter(
      static_cast<double>(frames) / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ThirtyTwoVoices8Bit(benchmark::State& state) {
  RenderFrames(state, 32, false);
}
void BM_ThirtyTwoVoices16Bit(benchmark::State& state) {
  RenderFrames(state, 32, true);
}
void BM_FourteenVoices8Bit(benchmark::State& state) {
  RenderFrames(state, 14, false);
}

BENCHMARK(BM_ThirtyTwoVoices8Bit)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThirtyTwoVoices16Bit)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FourteenVoices8Bit)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
