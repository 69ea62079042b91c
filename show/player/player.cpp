#include "show/player/player.h"

#include "show/player/volume_pitch.h"

namespace show {

namespace {
// DOS reads a file name from machine memory; the player's copy is staged in the program's
// own PSP, in the command-tail area that a program started without arguments leaves unused.
constexpr std::uint16_t kNameStagingOffset = 0x80;
}  // namespace

Player::Player(machine::Cpu& cpu)
    : cpu_(cpu),
      gus_(cpu),
      loader_(cpu, data_, gus_),
      sequencer_(cpu.memory(), data_, gus_),
      clock_(cpu, data_, gus_, sequencer_) {}

PlayerInitResult Player::PlayerInit(std::uint16_t flags, std::uint16_t port,
                                    std::uint16_t psp_segment) {
  psp_segment_ = psp_segment;
  std::optional<GusInitResult> found =
      show::PlayerInit(cpu_, gus_, data_.GusConfig, data_.EntryFlags, flags, port, psp_segment);
  if (!found) return {.carry = true};
  return {.carry = false, .CardMemoryKB = found->memory_kb, .CardPort = found->port};
}

PlayerLoadResult Player::PlayerLoad(std::uint16_t flags, const NameOrAddress& name_or_address,
                                    std::uint32_t offset) {
  machine::FarPtr staging{kNameStagingOffset, psp_segment_};
  if (psp_segment_ == 0) {
    // Without a PSP the caller's own copy of the name is the only one DOS can read.
    const auto* name = std::get_if<machine::FarPtr>(&name_or_address);
    if (name == nullptr && (flags & kLoadFromMemory) == 0) {
      return {.carry = true, .error = kLoadNotRecognised};
    }
    staging = name != nullptr ? *name : machine::FarPtr{};
  }
  return loader_.PlayerLoad(flags, name_or_address, offset, staging);
}

PlayerFreeResult Player::PlayerFree() {
  return loader_.PlayerFree();
}

void Player::PlayerSetMasterVolume(std::uint8_t level) {
  std::array<std::uint16_t, 65> table = VolumeTableFor(level);
  // Entry by entry, each a single 16-bit store; the flag only after the last one, so that a
  // tick in between sees old or new entries and the tick after rewrites every channel.
  for (std::size_t k = 0; k < table.size(); ++k) data_.VolumeTable[k] = table[k];
  data_.VolumeTableChanged = 1;
}

}  // namespace show
