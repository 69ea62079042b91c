#pragma once

#include <array>
#include <cstdint>

#include "machine/time.h"

namespace machine::gus {

// Gains are fixed-point with 24 fraction bits: 1 << 24 is unity.
inline constexpr int kGainFractionBits = 24;
inline constexpr std::int32_t kUnityGain = std::int32_t{1} << kGainFractionBits;

namespace detail {

// Integer square root of a 128-bit number (largest r with r * r <= n).
constexpr Uint128 SquareRoot(Uint128 n) {
  if (n < 2) return n;
  Uint128 x = n;
  Uint128 y = (x + 1) / 2;
  while (y < x) {
    x = y;
    y = (x + n / x) / 2;
  }
  return x;
}

// 2^(k/256) for k = 0..256 with 62 fraction bits, built from repeated square roots of 2 in
// integer arithmetic, so the table is the same on every compiler and host.
constexpr std::array<Uint128, 257> PowersOfTwoRoot256() {
  constexpr int kBits = 62;
  std::array<Uint128, 8> roots{};  // roots[j] = 2^(2^-(j+1))
  Uint128 value = Uint128{2} << kBits;
  for (int j = 0; j < 8; ++j) {
    value = SquareRoot(value << kBits);
    roots[j] = value;
  }
  std::array<Uint128, 257> table{};
  for (int k = 0; k < 256; ++k) {
    Uint128 product = Uint128{1} << kBits;
    for (int j = 0; j < 8; ++j) {
      if (k & (128 >> j)) product = (product * roots[j] + (Uint128{1} << (kBits - 1))) >> kBits;
    }
    table[k] = product;
  }
  table[256] = Uint128{2} << kBits;
  return table;
}

constexpr std::array<std::int32_t, 4096> VolumeGains() {
  constexpr auto powers = PowersOfTwoRoot256();
  std::array<std::int32_t, 4096> gains{};
  for (int v = 1; v < 4096; ++v) {
    // 2^(-d/256) = 2^((256 - d % 256) / 256) / 2^(d / 256 + 1)
    int d = 4095 - v;
    int shift = 62 - kGainFractionBits + d / 256 + 1;
    Uint128 root = powers[256 - d % 256];
    gains[v] = static_cast<std::int32_t>((root + (Uint128{1} << (shift - 1))) >> shift);
  }
  return gains;
}

}  // namespace detail

// The card's logarithmic volume: gain = 2^((V - 4095) / 256) for the 12-bit value V, so 256
// steps per 6.02 dB and V = 4095 is unity; V = 0 is exact silence.
inline constexpr std::array<std::int32_t, 4096> kVolumeGain = detail::VolumeGains();

// Pan positions 0 (left) to 15 (right) with the linear law: left = (15 - p) / 15, right = p / 15.
constexpr std::int32_t PanLeftGain(std::int32_t gain, int pan) {
  return static_cast<std::int32_t>((std::int64_t{gain} * (15 - pan) * 2 + 15) / 30);
}
constexpr std::int32_t PanRightGain(std::int32_t gain, int pan) {
  return static_cast<std::int32_t>((std::int64_t{gain} * pan * 2 + 15) / 30);
}

}  // namespace machine::gus
