#pragma once

#include <immintrin.h>

#include <chrono>

namespace app {

// Waiting a moment for another thread by spinning rather than sleeping. A thread that sleeps
// on a futex is woken on its waker's core, where the two then take turns while the other core
// stands idle; a thread that spins through the short gaps keeps its own core. Spinning only
// pays with a core to spare, so on one core it gives up at once.
class BriefSpin {
 public:
  // Whether this process may run on two cores or more (its affinity, not the machine's).
  static bool HasSpareCore();

  explicit BriefSpin(std::chrono::microseconds budget = std::chrono::microseconds(2000))
      : budget_(HasSpareCore() ? budget : std::chrono::microseconds(0)) {}

  // Spins until `ready()` holds or the budget is spent; returns ready()'s last answer, after
  // which the caller waits the usual way.
  template <class Ready>
  bool Until(Ready ready) const {
    if (budget_.count() == 0) return ready();
    const auto deadline = std::chrono::steady_clock::now() + budget_;
    for (unsigned turn = 1;; ++turn) {
      if (ready()) return true;
      _mm_pause();
      if (turn % 64 == 0 && std::chrono::steady_clock::now() >= deadline) return ready();
    }
  }

 private:
  std::chrono::microseconds budget_;
};

}  // namespace app
