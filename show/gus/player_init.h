#pragma once

#include <cstdint>
#include <optional>

#include "machine/cpu.h"
#include "show/gus/gus_driver.h"

namespace show {

// The card's configuration, part of PlayerData.
struct GusConfig {
  std::uint16_t CardPort = 0;
  std::uint8_t CardIrq = 0;  // set only from ULTRASND
  std::uint16_t CardMemoryKB = 0;
  friend bool operator==(const GusConfig&, const GusConfig&) = default;
};

// PlayerInit flags (kept in PlayerData's EntryFlags while the call runs).
inline constexpr std::uint16_t InitUsePort = 0x0001;  // the caller gives the port (bit 1 clear)
inline constexpr std::uint16_t InitReadUltrasnd = 0x0002;  // port and line from ULTRASND
inline constexpr std::uint16_t InitProbe = 0x0004;         // probe when ULTRASND is absent

// The player's entry point that finds the card, resets and sizes it: from ULTRASND (found in
// the environment block named by the PSP's word at 2Ch), the caller's port, or by probing.
// On success CardPort and CardMemoryKB are stored in `config` and returned; on failure
// nullopt, with nothing in `config` changed but CardPort and CardIrq when ULTRASND gave them.
// `entry_flags` (PlayerData's EntryFlags) receives `flags`.
std::optional<GusInitResult> PlayerInit(machine::Cpu& cpu, GusDriver& driver, GusConfig& config,
                                        std::uint16_t& entry_flags, std::uint16_t flags,
                                        std::uint16_t caller_port, std::uint16_t psp_segment);

}  // namespace show
