#include "machine/gus/card_memory.h"

#include <algorithm>

namespace machine::gus {

CardMemory::CardMemory(std::uint32_t memory_kb) : bytes_(kSize) {
  std::uint32_t banks = std::clamp<std::uint32_t>(memory_kb / 256, 1, kBanks);
  SetFittedBanks(static_cast<std::uint8_t>((1u << banks) - 1));
}

void CardMemory::SetFittedBanks(std::uint8_t mask) {
  std::uint8_t removed = fitted_ & static_cast<std::uint8_t>(~mask);
  fitted_ = static_cast<std::uint8_t>(mask & 0x0F);
  for (int bank = 0; bank < kBanks; ++bank) {
    if (!(removed & (1u << bank))) continue;  // banks never fitted hold zeros already
    std::uint8_t* first = bytes_.data() + bank * kBankSize;
    std::fill(first, first + kBankSize, std::uint8_t{0});
  }
}

}  // namespace machine::gus
