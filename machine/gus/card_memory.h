#pragma once

#include <cstdint>

#include "machine/zeroed_array.h"

namespace machine::gus {

// The card's sample memory: up to 1 MB in four 256 KB banks (address bits 19-18 pick the
// bank). A bank that is not fitted drops writes and reads 0; nothing aliases.
class CardMemory {
 public:
  static constexpr std::uint32_t kSize = 0x100000;
  static constexpr std::uint32_t kAddressMask = kSize - 1;
  static constexpr std::uint32_t kBankSize = 0x40000;
  static constexpr int kBanks = 4;

  // The first memory_kb / 256 banks are fitted (a value outside 256..1024 is clamped).
  explicit CardMemory(std::uint32_t memory_kb);

  // Bit k set = bank k fitted. Contents of a bank that is removed are lost.
  void SetFittedBanks(std::uint8_t mask);
  std::uint8_t FittedBanks() const { return fitted_; }

  std::uint8_t Read(std::uint32_t address) const { return bytes_[address & kAddressMask]; }
  void Write(std::uint32_t address, std::uint8_t value) {
    address &= kAddressMask;
    if (fitted_ & (1u << (address / kBankSize))) bytes_[address] = value;
  }

  // The whole 1 MB as the voices fetch it; unfitted banks hold zeros.
  const std::uint8_t* Data() const { return bytes_.data(); }

 private:
  ZeroedArray<std::uint8_t> bytes_;
  std::uint8_t fitted_ = 0;
};

}  // namespace machine::gus
