#include "show/player/volume_pitch.h"

#include <algorithm>
#include <bit>

#include "show/gus/gus_driver.h"
#include "show/player/player_data.h"

namespace show {

std::uint16_t CardVolume(std::uint32_t a) {
  if (a == 0) return 0;
  int n = std::bit_width(a) - 1;  // highest set bit; a >= 510 keeps n >= 8
  auto exponent = static_cast<std::uint32_t>(n - 5);
  std::uint32_t mantissa = a >> (n - 7);
  return static_cast<std::uint16_t>(exponent * 4096 + mantissa * 16);
}

std::array<std::uint16_t, 65> VolumeTableFor(std::uint8_t level) {
  // Above 64 the exponent of the loudest entries would not fit its 4 bits.
  level = std::min<std::uint8_t>(level, 64);
  std::uint32_t step = level * 510u;  // level x 7F80h / 64
  std::array<std::uint16_t, 65> table{};
  for (std::uint32_t k = 1; k <= 64; ++k) table[k] = CardVolume(k * step);
  return table;
}

std::uint32_t PitchConstantFor(std::uint16_t base_rate_hz, std::uint16_t output_rate_hz) {
  return 4 * ((std::uint32_t{base_rate_hz} * 57600u) / output_rate_hz);
}

std::optional<std::uint16_t> FrequencyValue(const SampleRecord& record, std::uint16_t period) {
  if (period == 0) return std::nullopt;
  std::uint32_t quotient = record.PitchConstant / period;
  // Periods of 1 to 3 can give a quotient, or a doubled quotient, beyond 16 bits: such a
  // note plays at the highest pitch the register holds instead of a wrapped one.
  return static_cast<std::uint16_t>(2 * std::min<std::uint32_t>(quotient, 0x7FFF));
}

std::uint16_t OutputRateFor(std::uint8_t channel_count) {
  int voices = std::max<int>(channel_count, 14);
  return PlayerData::OutputRateTable[voices - 14];
}

void ApplyPans(GusDriver& gus, const PlayerData& data) {
  for (std::uint8_t voice = 0; voice < 32; ++voice) {
    gus.GusSelectVoice(voice);
    gus.GusSetPan(static_cast<std::uint8_t>(data.PanTable[voice] >> 4));
  }
}

}  // namespace show
