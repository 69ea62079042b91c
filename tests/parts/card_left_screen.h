#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/machine.h"
#include "show/display/palette.h"
#include "show/display/vga_recipes.h"
#include "show/player/player.h"
#include "tests/support/program_start.h"

namespace show::testing {

// The PC as a title card leaves it to the effect after it: a started program that has shrunk
// its block, the player clock counting SyncTicks, the unchained screen with 160-byte rows,
// 2 scan lines per row, display start 0, a 98-entry palette in DAC 0..97 and white above, and
// a stand-in panel at the left of the first page.
class CardLeftScreen {
 public:
  static constexpr int kCardColours = 98;
  static constexpr std::uint32_t kConventionalStart = 0x500;

  explicit CardLeftScreen(std::uint32_t dos_memory_kb = 640) : pc_(Config(dos_memory_kb)) {
    test_support::StartProgramShrunk(pc_);
    machine::Cpu& cpu = pc_.cpu();
    player_.PlayerStartClock(2);
    SetUnchainedMode(cpu);
    SetRowPitch(cpu, 0x50);
    SetRowRepeat(cpu, 1);
    SetDisplayStart(cpu, 0);
    std::vector<std::uint8_t> palette(3 * 256, 63);
    for (int i = 0; i < kCardColours; ++i) {
      palette[3 * i] = static_cast<std::uint8_t>(18 + i % 40);
      palette[3 * i + 1] = static_cast<std::uint8_t>(i % 23);
      palette[3 * i + 2] = static_cast<std::uint8_t>(8 + i % 50);
    }
    UploadPalette(cpu, 0, palette);
    // The panel: columns 0..83 of rows 0..199, in colours 1..94.
    machine::Memory& memory = pc_.memory();
    for (std::uint32_t row = 0; row < 200; ++row)
      for (std::uint32_t k = 0; k < 21; ++k)
        memory.Write8(0xA0000 + 160 * row + k, static_cast<std::uint8_t>(1 + (row + k) % 94));
  }

  machine::Machine& pc() { return pc_; }
  machine::Cpu& cpu() { return pc_.cpu(); }
  Player& player() { return player_; }
  std::uint32_t SyncTicks() const { return player_.data().SyncTicks; }

  // Conventional memory above the vector table and the BIOS data area (where the timer keeps
  // its counters), up to the video aperture: what a part may not touch beyond its own block.
  std::vector<std::uint8_t> ConventionalMemory() {
    const auto ram = pc_.memory().Ram();
    return {ram.begin() + kConventionalStart, ram.begin() + 0xA0000};
  }
  // The first address whose byte differs from `before`, or none.
  std::optional<std::uint32_t> FirstChangeSince(const std::vector<std::uint8_t>& before) {
    const auto ram = pc_.memory().Ram();
    for (std::uint32_t i = 0; i < before.size(); ++i)
      if (ram[kConventionalStart + i] != before[i]) return kConventionalStart + i;
    return std::nullopt;
  }

 private:
  static machine::MachineConfig Config(std::uint32_t dos_memory_kb) {
    machine::MachineConfig config;
    config.dos_memory_kb = dos_memory_kb;
    return config;
  }

  machine::Machine pc_;
  Player player_{pc_.cpu()};
};

}  // namespace show::testing
