#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "machine/time.h"

namespace machine {

// The virtual clock and the device events on it. Deterministic: timers fire in order of
// (due time, arming sequence), and time moves only when the CPU model advances it.
class Scheduler {
 public:
  using TimerId = int;

  Picoseconds Now() const { return now_; }

  // A timer is created once per device event source and armed as often as needed.
  TimerId CreateTimer(std::string name, std::function<void()> fire);
  // Arms (or re-arms) a timer; a due time in the past fires at the next opportunity.
  void Arm(TimerId id, Picoseconds due);
  void Disarm(TimerId id);
  bool IsArmed(TimerId id) const { return slots_[id].armed; }
  Picoseconds DueTime(TimerId id) const { return slots_[id].due; }

  // Earliest armed due time, or kNever.
  Picoseconds NextDue() const { return next_due_; }

  // Fires the earliest due timer, moving time up to its due time first (never backwards).
  void FireNext();

  // Moves time forward without firing anything; callers fire due timers first.
  void MoveTo(Picoseconds time) {
    if (time > now_) now_ = time;
  }
  // Takes time back to a moment after which nothing was fired or armed (a step of the clock
  // that is to be undone).
  void Rewind(Picoseconds time) { now_ = time; }

 private:
  struct Timer {
    std::string name;
    std::function<void()> fire;
  };
  // When each timer is due, apart from the rest: the search for the next one reads only these.
  struct Slot {
    Picoseconds due = kNever;
    std::uint64_t sequence = 0;
    bool armed = false;
  };
  void RecomputeNextDue();

  std::vector<Timer> timers_;
  std::vector<Slot> slots_;
  Picoseconds now_ = 0;
  Picoseconds next_due_ = kNever;
  int next_index_ = -1;
  std::uint64_t sequence_ = 0;
};

}  // namespace machine
