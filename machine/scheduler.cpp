#include "machine/scheduler.h"

#include <cassert>

namespace machine {

Scheduler::TimerId Scheduler::CreateTimer(std::string name, std::function<void()> fire) {
  timers_.push_back(Timer{std::move(name), std::move(fire)});
  slots_.emplace_back();
  return static_cast<TimerId>(timers_.size() - 1);
}

void Scheduler::Arm(TimerId id, Picoseconds due) {
  Slot& timer = slots_[id];
  timer.due = due;
  timer.sequence = sequence_++;
  timer.armed = true;
  if (id == next_index_) {
    RecomputeNextDue();  // the next timer moved: another may now come first
  } else if (next_index_ < 0 || due < next_due_) {
    next_due_ = due;  // at the same due time the newest arming comes last
    next_index_ = id;
  }
}

void Scheduler::Disarm(TimerId id) {
  slots_[id].armed = false;
  RecomputeNextDue();
}

void Scheduler::FireNext() {
  assert(next_index_ >= 0);
  Slot& slot = slots_[next_index_];
  const Timer& timer = timers_[next_index_];
  if (slot.due > now_) now_ = slot.due;
  slot.armed = false;
  RecomputeNextDue();
  timer.fire();
}

void Scheduler::RecomputeNextDue() {
  next_due_ = kNever;
  next_index_ = -1;
  std::uint64_t best_sequence = 0;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const Slot& timer = slots_[i];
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
