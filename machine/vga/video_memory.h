#pragma once

#include <cstdint>

#include "machine/zeroed_array.h"

#include "machine/vga/vga_registers.h"

namespace machine {

// The VGA's 256 KB: four planes of 64 KB, stored as one 32-bit word per plane offset with
// plane p in bits 8p..8p+7, so one fetch yields the four bytes the hardware reads in parallel.
// CPU accesses go through the memory map window (GC 06h), the addressing mode (chain-4,
// odd/even or planar with the map mask) and the write modes with the four latches.
class VideoMemory {
 public:
  static constexpr std::uint32_t kPlaneSize = 0x10000;

  VideoMemory() : words_(kPlaneSize) {}

  // Re-reads the registers that steer CPU access; call after any of them changes.
  void Configure(const VgaRegisters& regs);

  // CPU access at a linear address in A0000h-BFFFFh.
  std::uint8_t Read(std::uint32_t linear);
  void Write(std::uint32_t linear, std::uint8_t value) {
    std::uint32_t address = linear - window_base_;
    if (address >= window_size_) return;
    if (fast_write_) {
      // Write mode 0 straight through: the hot path of chain-4 and map-mask drawing.
      std::uint32_t offset;
      std::uint32_t planes = map_mask_bits_;
      switch (addressing_) {
        case Addressing::kChain4:
          offset = address & 0xFFFC;
          planes &= 0xFFu << (8 * (address & 3));
          break;
        case Addressing::kOddEven:
          offset = address & 0xFFFE;
          planes &= 0x00FF00FFu << (8 * (address & 1));
          break;
        default:
          offset = address & 0xFFFF;
          break;
      }
      std::uint32_t& word = words_[offset];
      word = (word & ~planes) | (value * 0x01010101u & planes);
      return;
    }
    WriteGeneral(address, value);
  }

  // Direct plane access (the BIOS loading its font, tests, tools).
  std::uint8_t PlaneByte(int plane, std::uint16_t offset) const {
    return static_cast<std::uint8_t>(words_[offset] >> (8 * plane));
  }
  void SetPlaneByte(int plane, std::uint16_t offset, std::uint8_t value) {
    std::uint32_t shift = 8u * static_cast<std::uint32_t>(plane);
    words_[offset] = (words_[offset] & ~(0xFFu << shift)) | (std::uint32_t{value} << shift);
  }
  // The four plane bytes at one offset (plane 0 in the low byte).
  std::uint32_t Word(std::uint16_t offset) const { return words_[offset]; }
  const std::uint32_t* Words() const { return words_.data(); }
  std::uint32_t Latches() const { return latches_; }

  void Clear() { words_.Clear(); }

 private:
  enum class Addressing { kPlanar, kChain4, kOddEven };

  void WriteGeneral(std::uint32_t address, std::uint8_t value);
  // Plane offset and the plane a chained address selects (-1 when planar).
  void Decode(std::uint32_t address, std::uint32_t& offset, int& plane) const;

  ZeroedArray<std::uint32_t> words_;
  std::uint32_t latches_ = 0;

  // Derived from the registers by Configure.
  std::uint32_t window_base_ = 0xA0000;
  std::uint32_t window_size_ = 0x20000;
  Addressing addressing_ = Addressing::kPlanar;
  bool fast_write_ = true;
  std::uint32_t map_mask_bits_ = 0xFFFFFFFF;
  int read_map_ = 0;
  bool read_compare_ = false;
  int write_mode_ = 0;
  int rotate_ = 0;
  int logical_op_ = 0;
  std::uint32_t set_reset_bits_ = 0;
  std::uint32_t enable_set_reset_bits_ = 0;
  std::uint32_t compare_bits_ = 0;
  std::uint32_t dont_care_bits_ = 0;
  std::uint8_t bit_mask_ = 0xFF;
};

}  // namespace machine
