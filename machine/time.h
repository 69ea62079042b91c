#pragma once

#include <cstdint>

namespace machine {

// The machine's one time base. Every device derives its event times from it.
using Picoseconds = std::uint64_t;

inline constexpr Picoseconds kPicosecondsPerSecond = 1'000'000'000'000ull;
inline constexpr Picoseconds kMicrosecond = 1'000'000ull;
inline constexpr Picoseconds kMillisecond = 1'000'000'000ull;
inline constexpr Picoseconds kNever = ~Picoseconds{0};

// One ISA bus access (an IN or OUT) costs this much virtual time.
inline constexpr Picoseconds kBusCycle = kMicrosecond;

__extension__ using Uint128 = unsigned __int128;

// Time taken by `ticks` periods of a clock whose period is num/den picoseconds, rounded down.
// Computed from the absolute tick count, so a periodic device never drifts.
constexpr Picoseconds TicksToPicoseconds(std::uint64_t ticks, std::uint64_t num, std::uint64_t den) {
  return static_cast<Picoseconds>(static_cast<Uint128>(ticks) * num / den);
}

// Number of whole clock periods (num/den picoseconds each) that fit in `duration`.
constexpr std::uint64_t PicosecondsToTicks(Picoseconds duration, std::uint64_t num, std::uint64_t den) {
  return static_cast<std::uint64_t>(static_cast<Uint128>(duration) * den / num);
}

// Clock periods as exact fractions of picoseconds.
// PIT input: 105/88 MHz, period 88,000,000/105 ps.
inline constexpr std::uint64_t kPitPeriodNum = 88'000'000, kPitPeriodDen = 105;
// VGA 25.175 MHz dot clock (modes 13h and the unchained layout): period 40,000,000/1007 ps.
inline constexpr std::uint64_t kDot25PeriodNum = 40'000'000, kDot25PeriodDen = 1007;
// VGA 28.322 MHz dot clock (text mode 03h): period 500,000,000/14161 ps.
inline constexpr std::uint64_t kDot28PeriodNum = 500'000'000, kDot28PeriodDen = 14161;
// Ultrasound voice service: 617,400 / n samples per second; one voice slot is 5e9/3087 ps.
inline constexpr std::uint64_t kGusSlotPeriodNum = 5'000'000'000ull, kGusSlotPeriodDen = 3087;

}  // namespace machine
