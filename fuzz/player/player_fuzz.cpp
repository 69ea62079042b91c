// Loads arbitrary bytes as a module from memory and, when the load accepts them, plays them
// for ten seconds of player ticks (polled clock at 70 calls per second), with a master
// volume change half-way.
#include <cstddef>
#include <cstdint>

#include "fuzz/module/fuzz_show.h"
#include "show/module/dos_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 200000) return 0;
  FuzzShow fuzz(machine::MachineConfig{});
  machine::Machine& pc = fuzz.pc;
  show::Player& player = fuzz.player;
  auto block = show::DosAllocate(pc.cpu(), static_cast<std::uint16_t>(size / 16 + 1));
  if (!block) return 0;
  pc.memory().WriteBlock(machine::FarPtr{0, *block}.Linear(), {data, size});
  if (player.PlayerLoad(show::kLoadFromMemory, machine::FarPtr{0, *block}).carry) return 0;
  player.PlayerSetMasterVolume(64);
  player.PlayerStartClock(0x8000 | 70);
  for (int poll = 0; poll < 700; ++poll) {
    player.PlayerPollClock();
    if (poll == 350) player.PlayerSetMasterVolume(static_cast<std::uint8_t>(size % 65));
  }
  player.PlayerStopClock();
  return 0;
}
