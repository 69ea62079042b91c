#include <gtest/gtest.h>

#include <vector>

#include "tests/vga/vga_fixture.h"

namespace machine {
namespace {

using namespace vga_test;

class FrameHashes : public FrameSink {
 public:
  void OnFrame(const Frame& frame) override {
    hashes.push_back({frame.number, frame.time, HashFrame(frame)});
  }
  struct Entry {
    std::uint64_t number;
    Picoseconds time;
    std::uint64_t hash;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  std::vector<Entry> hashes;
};

// Text, then a chained picture with a palette fade, then the unchained layout scrolled by
// start address and pel panning: every frame's hash, number and time.
std::vector<FrameHashes::Entry> RunScript() {
  Machine pc(NoCardConfig());
  Cpu& cpu = pc.cpu();
  FrameHashes sink;
  pc.vga().SetFrameSink(&sink);
  Memory& memory = cpu.memory();
  for (std::uint32_t i = 0; i < 80 * 25; ++i) {
    memory.Write16(0xB8000 + 2 * i, static_cast<std::uint16_t>(((i % 127) << 8) | (i & 0xFF)));
  }
  for (int i = 0; i < 20; ++i) WaitRetrace(cpu);

  Int10(cpu, 0x13);
  for (std::uint32_t i = 0; i < 64000; ++i)
    memory.Write8(0xA0000 + i, static_cast<std::uint8_t>(i / 320 + i % 320));
  for (int k = 32; k >= 0; --k) {
    WaitRetrace(cpu);
    cpu.Out8(0x3C8, 0);
    for (int e = 0; e < 768; ++e) cpu.Out8(0x3C9, static_cast<std::uint8_t>((e % 64) * k / 32));
  }

  SetUnchainedMode(cpu);
  for (int plane = 0; plane < 4; ++plane) {
    OutIndexed(cpu, 0x3C4, 0x02, static_cast<std::uint8_t>(1 << plane));
    for (std::uint32_t i = 0; i < 0x10000; ++i)
      memory.Write8(0xA0000 + i, static_cast<std::uint8_t>(i * 3 + plane));
  }
  for (int x = 0; x < 40; ++x) {
    SetStartAddress(cpu, static_cast<std::uint16_t>(x / 4));
    WaitRetrace(cpu);
    SetPelPanning(cpu, static_cast<std::uint8_t>((x % 4) * 2));
  }
  return sink.hashes;
}

TEST(Determinism, TheSameRunGivesTheSameFramesBitForBit) {
  std::vector<FrameHashes::Entry> first = RunScript();
  std::vector<FrameHashes::Entry> second = RunScript();
  ASSERT_GT(first.size(), 90u);
  EXPECT_TRUE(first == second);
  // The pictures do change along the way (the hash sees them).
  EXPECT_NE(first[5].hash, first.back().hash);
}

}  // namespace
}  // namespace machine
