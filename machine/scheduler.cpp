#include "machine/scheduler.h"

#include <cassert>

namespace machine {

Scheduler::TimerId Scheduler::CreateTimer(std::string name, std::function<void()> fire) {
  timers_.push_back(Timer{std::move(name), std::move(fire)});
  return static_cast<TimerId>(timers_.size() - 1);
}

void Scheduler::Arm(TimerId id, Picoseconds due) {
  Timer& timer = timers_[id];
  timer.due = due;
  timer.sequence = sequence_++;
  timer.armed = true;
  RecomputeNextDue();
}

void Scheduler::Disarm(TimerId id) {
  timers_[id].armed = false;
  RecomputeNextDue();
}

void Scheduler::FireNext() {
  assert(next_index_ >= 0);
  Timer& timer = timers_[next_index_];
  if (timer.due > now_) now_ = timer.due;
  timer.armed = false;
  RecomputeNextDue();
  timer.fire();
}

void Scheduler::RecomputeNextDue() {
  next_due_ = kNever;
  next_index_ = -1;
  std::uint64_t best_sequence = 0;
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    const Timer& timer = timers_[i];
    if (!timer.armed) continue;
    if (next_index_ < 0 || timer.due < next_due_ ||
        (timer.due == next_due_ && timer.sequence < best_sequence)) {
      next_due_ = timer.due;
      next_index_ = static_cast<int>(i);
      best_sequence = timer.sequence;
    }
  }
}

}  // namespace machine
