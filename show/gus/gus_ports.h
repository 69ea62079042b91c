#pragma once

#include <cstdint>

namespace show {

// The card's ports, relative to its base port.
inline constexpr std::uint16_t kGusMixControl = 0x000;
inline constexpr std::uint16_t kGusVoiceSelect = 0x102;
inline constexpr std::uint16_t kGusRegisterSelect = 0x103;
inline constexpr std::uint16_t kGusDataWord = 0x104;  // 16-bit registers, low and high together
inline constexpr std::uint16_t kGusDataHigh = 0x105;  // 8-bit registers
inline constexpr std::uint16_t kGusDramData = 0x107;  // card memory at registers 43h/44h

// Card registers the driver writes.
inline constexpr std::uint8_t kGusVoiceControl = 0x00;
inline constexpr std::uint8_t kGusFrequency = 0x01;
inline constexpr std::uint8_t kGusLoopStartHigh = 0x02;
inline constexpr std::uint8_t kGusLoopStartLow = 0x03;
inline constexpr std::uint8_t kGusEndHigh = 0x04;
inline constexpr std::uint8_t kGusEndLow = 0x05;
inline constexpr std::uint8_t kGusVolume = 0x09;
inline constexpr std::uint8_t kGusPositionHigh = 0x0A;
inline constexpr std::uint8_t kGusPositionLow = 0x0B;
inline constexpr std::uint8_t kGusPan = 0x0C;
inline constexpr std::uint8_t kGusRampControl = 0x0D;
inline constexpr std::uint8_t kGusActiveVoices = 0x0E;
inline constexpr std::uint8_t kGusDramAddressLow = 0x43;
inline constexpr std::uint8_t kGusDramAddressHigh = 0x44;
inline constexpr std::uint8_t kGusReset = 0x4C;

}  // namespace show
