#pragma once

#include <cstdint>
#include <span>

#include "machine/far_pointer.h"
#include "machine/zeroed_array.h"

namespace machine {

// A device that answers memory accesses in a window of the address space (the VGA at A0000h).
class MemoryDevice {
 public:
  virtual ~MemoryDevice() = default;
  virtual std::uint8_t ReadMemory(std::uint32_t linear) = 0;
  virtual void WriteMemory(std::uint32_t linear, std::uint8_t value) = 0;
};

// The 1 MB real-mode address space. Memory accesses cost no virtual time (an ideal fast CPU);
// only port accesses do.
class Memory {
 public:
  static constexpr std::uint32_t kSize = 0x100000;
  static constexpr std::uint32_t kVideoBegin = 0xA0000;
  static constexpr std::uint32_t kVideoEnd = 0xC0000;

  Memory();

  // The VGA claims A0000h..BFFFFh and decides itself which part of it it decodes.
  void MapVideo(MemoryDevice* device) { video_ = device; }

  std::uint8_t Read8(std::uint32_t linear) {
    linear &= kSize - 1;
    if (IsVideo(linear)) return video_->ReadMemory(linear);
    return bytes_[linear];
  }
  void Write8(std::uint32_t linear, std::uint8_t value) {
    linear &= kSize - 1;
    if (IsVideo(linear)) return video_->WriteMemory(linear, value);
    bytes_[linear] = value;
  }
  std::uint16_t Read16(std::uint32_t linear) {
    return static_cast<std::uint16_t>(Read8(linear) | (Read8(linear + 1) << 8));
  }
  void Write16(std::uint32_t linear, std::uint16_t value) {
    Write8(linear, static_cast<std::uint8_t>(value));
    Write8(linear + 1, static_cast<std::uint8_t>(value >> 8));
  }
  std::uint32_t Read32(std::uint32_t linear) {
    return Read16(linear) | (std::uint32_t{Read16(linear + 2)} << 16);
  }
  void Write32(std::uint32_t linear, std::uint32_t value) {
    Write16(linear, static_cast<std::uint16_t>(value));
    Write16(linear + 2, static_cast<std::uint16_t>(value >> 16));
  }

  std::uint8_t Read8(FarPtr p) { return Read8(p.Linear()); }
  void Write8(FarPtr p, std::uint8_t v) { Write8(p.Linear(), v); }
  std::uint16_t Read16(FarPtr p) { return Read16(p.Linear()); }
  void Write16(FarPtr p, std::uint16_t v) { Write16(p.Linear(), v); }
  std::uint32_t Read32(FarPtr p) { return Read32(p.Linear()); }
  void Write32(FarPtr p, std::uint32_t v) { Write32(p.Linear(), v); }

  // Block transfers, byte by byte through the same decoding as single accesses.
  void ReadBlock(std::uint32_t linear, std::span<std::uint8_t> out);
  void WriteBlock(std::uint32_t linear, std::span<const std::uint8_t> in);
  void Fill(std::uint32_t linear, std::uint32_t count, std::uint8_t value);

  // Direct view of the RAM behind the address space (the video window excluded from meaning).
  std::span<std::uint8_t> Ram() { return bytes_.span(); }

 private:
  bool IsVideo(std::uint32_t linear) const {
    return video_ != nullptr && linear - kVideoBegin < kVideoEnd - kVideoBegin;
  }

  ZeroedArray<std::uint8_t> bytes_;
  MemoryDevice* video_ = nullptr;
};

}  // namespace machine
