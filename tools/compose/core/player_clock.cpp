#include "tools/compose/core/player_clock.h"

namespace compose {

std::uint32_t PlayerClock::NextRowDecode() {
  for (;;) {
    ++sync_ticks_;
    const bool borrow = accumulator_ < increment_;
    accumulator_ = static_cast<std::uint16_t>(accumulator_ - increment_);
    if (!borrow) continue;
    accumulator_ = static_cast<std::uint16_t>(accumulator_ + kTempoModulus);
    if (--counter_ != 0) continue;
    counter_ = speed_;
    return sync_ticks_;
  }
}

}  // namespace compose
