#include "machine/gus/timers.h"

namespace machine::gus {

namespace {
// Register 45h enables and B+6 status bits: timer 1 bit 2, timer 2 bit 3.
constexpr std::uint8_t IrqBit(int timer) {
  return static_cast<std::uint8_t>(0x04 << timer);
}
// B+9: start bits 0 and 1, mask bits 6 and 5. B+8 read: expiry flags 6 and 5.
constexpr std::uint8_t StartBit(int timer) {
  return static_cast<std::uint8_t>(0x01 << timer);
}
constexpr std::uint8_t FlagBit(int timer) {
  return static_cast<std::uint8_t>(0x40 >> timer);
}
constexpr std::uint8_t kClearFlags = 0x80;
}  // namespace

Timers::Timers(Scheduler& scheduler, std::function<void()> irq_changed)
    : scheduler_(scheduler), irq_changed_(std::move(irq_changed)) {
  for (int timer = 0; timer < 2; ++timer) {
    timers_[timer].event = scheduler_.CreateTimer(
        timer == 0 ? "Ultrasound timer 1" : "Ultrasound timer 2", [this, timer] { Expire(timer); });
  }
}

Picoseconds Timers::Period(int timer) const {
  return Picoseconds{256u - timers_[timer].count} * kTick[timer];
}

void Timers::WriteCount(int timer, std::uint8_t count) {
  timers_[timer].count = count;
}

void Timers::WriteControl(std::uint8_t value) {
  control_ = value;
  SetIrqStatus(static_cast<std::uint8_t>(irq_status_ & value & (IrqBit(0) | IrqBit(1))));
}

void Timers::WriteAdlibData(std::uint8_t value) {
  if (adlib_index_ != kAdlibTimerControl) return;
  if (value & kClearFlags) {
    for (Timer& timer : timers_) timer.expired = false;
    return;
  }
  for (int timer = 0; timer < 2; ++timer) {
    timers_[timer].masked = (value & FlagBit(timer)) != 0;
    if (value & StartBit(timer)) {
      Start(timer);
    } else {
      Stop(timer);
    }
  }
}

std::uint8_t Timers::AdlibStatus() const {
  std::uint8_t status = 0;
  for (int timer = 0; timer < 2; ++timer) {
    if (timers_[timer].expired) status |= FlagBit(timer);
  }
  if (status) status |= 0x80;
  return status;
}

void Timers::Reset() {
  for (int timer = 0; timer < 2; ++timer) {
    Stop(timer);
    timers_[timer].expired = false;
    timers_[timer].masked = false;
  }
  control_ = 0;
  SetIrqStatus(0);
}

void Timers::Start(int timer) {
  Timer& t = timers_[timer];
  if (t.running) return;
  t.running = true;
  t.due = scheduler_.Now() + Period(timer);
  scheduler_.Arm(t.event, t.due);
}

void Timers::Stop(int timer) {
  timers_[timer].running = false;
  scheduler_.Disarm(timers_[timer].event);
}

void Timers::Expire(int timer) {
  Timer& t = timers_[timer];
  ++t.expiries;
  // Reload from the count register as it stands now; the next period runs from this expiry.
  t.due += Period(timer);
  scheduler_.Arm(t.event, t.due);
  if (!t.masked) t.expired = true;
  if (control_ & IrqBit(timer))
    SetIrqStatus(static_cast<std::uint8_t>(irq_status_ | IrqBit(timer)));
}

void Timers::SetIrqStatus(std::uint8_t status) {
  if (status == irq_status_) return;
  irq_status_ = status;
  irq_changed_();
}

}  // namespace machine::gus
