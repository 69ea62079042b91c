#pragma once

#include <cstdint>
#include <span>

#include "machine/cpu.h"

// DAC access and the palette fades. A palette is a run of red, green, blue bytes, each a 6-bit
// intensity (0..63), uploaded without conversion.
namespace show {

inline constexpr std::size_t kDacBytes = 768;

// Writes `first` to the DAC write index, then the 3 * k bytes of `rgb` (k whole entries).
void UploadPalette(machine::Cpu& cpu, std::uint8_t first, std::span<const std::uint8_t> rgb);

// `count` entries from index 0, each v, v, v (0 black, 63 white).
void FillDac(machine::Cpu& cpu, std::uint8_t v, std::uint16_t count = 256);

// Step formulas on one intensity p with step k; products fit 16 bits, shifts truncate.
constexpr std::uint8_t FadeFromWhite(std::uint8_t p, unsigned k) {
  return static_cast<std::uint8_t>(p + (((63u - p) * k) >> 5));
}
constexpr std::uint8_t FadeToBlack(std::uint8_t p, unsigned k) {
  return static_cast<std::uint8_t>((p * k) >> 5);
}
constexpr std::uint8_t ScaleBy64(std::uint8_t p, unsigned k) {
  return static_cast<std::uint8_t>((p * k) >> 6);
}

using FadeStep = std::uint8_t (*)(std::uint8_t p, unsigned k);

// One step: every byte of `source` through the formula into `work` (same length).
void ComputeFadeStep(FadeStep step, std::span<const std::uint8_t> source,
                     std::span<std::uint8_t> work, unsigned k);

// A fade run over the palette entries `first` .. `first` + source.size() / 3 - 1: for k from
// k_start down to k_end, the work copy is computed, then WaitRetrace, then uploaded.
void FadeRun(machine::Cpu& cpu, FadeStep step, std::span<const std::uint8_t> source,
             std::span<std::uint8_t> work, std::uint8_t first, unsigned k_start, unsigned k_end);

// Reads the whole DAC back into `read_back`, then 63 retrace-paced steps of scaling by 64
// (k = 63 down to 1) through `work`, all 256 entries each; the last step leaves every entry 0.
void FadeOutCurrentPalette(machine::Cpu& cpu, std::span<std::uint8_t, kDacBytes> read_back,
                           std::span<std::uint8_t, kDacBytes> work);

}  // namespace show
