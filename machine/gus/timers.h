#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "machine/scheduler.h"
#include "machine/time.h"

namespace machine::gus {

// The GF1's two timers. Timer 1 ticks every 80 us, timer 2 every 320 us. A running timer
// counts up from its count register (46h, 47h) and expires when it passes 255, then reloads
// from the register as it stands at that moment: the period is (256 - count) ticks.
//
// Started and stopped through the AdLib-style ports: B+8 <- 04h selects the control, then
// B+9 bit 0 / bit 1 start (1) or stop (0) timer 1 / timer 2, bit 6 / bit 5 mask their expiry
// flags, and a write with bit 7 set only clears the flags. Starting a timer that runs does
// not restart it. An expiry raises the IRQ status bit (B+6 bit 2 / bit 3) only while the
// timer's enable in register 45h (bit 2 / bit 3) is set; clearing the enable acknowledges.
class Timers {
 public:
  static constexpr std::array<Picoseconds, 2> kTick = {80 * kMicrosecond, 320 * kMicrosecond};

  // `irq_changed` is called whenever the IRQ status bits change.
  Timers(Scheduler& scheduler, std::function<void()> irq_changed);

  void WriteCount(int timer, std::uint8_t count);                     // 46h, 47h
  void WriteControl(std::uint8_t value);                              // 45h
  void WriteAdlibIndex(std::uint8_t value) { adlib_index_ = value; }  // B+8
  void WriteAdlibData(std::uint8_t value);                            // B+9

  std::uint8_t Count(int timer) const { return timers_[timer].count; }
  std::uint8_t Control() const { return control_; }
  std::uint8_t AdlibIndex() const { return adlib_index_; }
  // B+8 read: bit 7 any flag, bit 6 timer 1 expired, bit 5 timer 2 expired.
  std::uint8_t AdlibStatus() const;
  // IRQ status bits 2 (timer 1) and 3 (timer 2), as B+6 shows them.
  std::uint8_t IrqStatus() const { return irq_status_; }
  bool IsRunning(int timer) const { return timers_[timer].running; }
  // Expiries of each timer since the machine started (for inspection).
  std::uint64_t Expiries(int timer) const { return timers_[timer].expiries; }

  // The card's reset: both timers stopped, flags and IRQ status cleared.
  void Reset();

 private:
  struct Timer {
    Scheduler::TimerId event = -1;
    Picoseconds due = 0;
    std::uint8_t count = 0;
    bool running = false;
    bool masked = false;
    bool expired = false;
    std::uint64_t expiries = 0;
  };
  static constexpr std::uint8_t kAdlibTimerControl = 0x04;

  Picoseconds Period(int timer) const;
  void Start(int timer);
  void Stop(int timer);
  void Expire(int timer);
  void SetIrqStatus(std::uint8_t status);

  Scheduler& scheduler_;
  std::function<void()> irq_changed_;
  std::array<Timer, 2> timers_;
  std::uint8_t control_ = 0;
  std::uint8_t adlib_index_ = 0;
  std::uint8_t irq_status_ = 0;
};

}  // namespace machine::gus
