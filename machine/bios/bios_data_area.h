#pragma once

#include <cstdint>

namespace machine::bda {

// Linear addresses of the BIOS data area fields (segment 0040h) that the system BIOS, DOS
// and programs share.

// Keyboard ring buffer: head and tail offsets (relative to 0040h), the ring itself, and the
// ring's start and end offsets.
inline constexpr std::uint32_t kKeyboardHead = 0x41A;
inline constexpr std::uint32_t kKeyboardTail = 0x41C;
inline constexpr std::uint16_t kKeyboardRingStart = 0x001E;
inline constexpr std::uint16_t kKeyboardRingEnd = 0x003E;
inline constexpr std::uint32_t kKeyboardRingStartPointer = 0x480;
inline constexpr std::uint32_t kKeyboardRingEndPointer = 0x482;

// Diskette motor switch-off countdown, in timer ticks.
inline constexpr std::uint32_t kMotorTimeout = 0x440;

// Text cursor of page 0: column byte, then row byte.
inline constexpr std::uint32_t kCursorColumn = 0x450;
inline constexpr std::uint32_t kCursorRow = 0x451;

// Timer ticks since midnight (dword) and the midnight-passed flag.
inline constexpr std::uint32_t kTickCount = 0x46C;
inline constexpr std::uint32_t kMidnightFlag = 0x470;
// Ticks in a day at 18.2065 Hz.
inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;

}  // namespace machine::bda
