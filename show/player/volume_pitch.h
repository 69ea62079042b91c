#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "show/module/sample_record.h"

namespace show {

class GusDriver;
struct PlayerData;

// Card volume value (exponent in bits 15-12, 8-bit mantissa in bits 11-4) of a linear level a.
std::uint16_t CardVolume(std::uint32_t a);

// The 65 VolumeTable entries for a master level 0..64.
std::array<std::uint16_t, 65> VolumeTableFor(std::uint8_t level);

// PitchConstant of a sample with `base_rate_hz` played at the card's `output_rate_hz`.
std::uint32_t PitchConstantFor(std::uint16_t base_rate_hz, std::uint16_t output_rate_hz);

// The card frequency value for a period: 2 x (PitchConstant / period). Nothing for period 0,
// which names no pitch; a quotient too large for the register saturates.
std::optional<std::uint16_t> FrequencyValue(const SampleRecord& record, std::uint16_t period);

// The output rate for a module of `channel_count` channels (at least 14 voices).
std::uint16_t OutputRateFor(std::uint8_t channel_count);

// Gives every voice its fixed stereo position from PanTable.
void ApplyPans(GusDriver& gus, const PlayerData& data);

}  // namespace show
