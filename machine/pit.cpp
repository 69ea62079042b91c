#include "machine/pit.h"

#include <algorithm>

#include "machine/time.h"

namespace machine {

namespace {

constexpr std::uint16_t kCounter0Port = 0x40;
constexpr std::uint16_t kControlPort = 0x43;

std::uint32_t FromBcd(std::uint16_t value) {
  return (value & 0xF) + ((value >> 4) & 0xF) * 10 + ((value >> 8) & 0xF) * 100 +
         ((value >> 12) & 0xF) * 1000;
}

std::uint16_t ToBcd(std::uint32_t value) {
  value %= 10000;
  return static_cast<std::uint16_t>((value % 10) | ((value / 10 % 10) << 4) |
                                    ((value / 100 % 10) << 8) | ((value / 1000) << 12));
}

}  // namespace

Pit::Pit(Scheduler& scheduler, Pic& pic, IoBus& bus) : scheduler_(scheduler), pic_(pic) {
  irq0_timer_ = scheduler_.CreateTimer("PIT channel 0", [this] { OnIrq0Edge(); });
  bus.Claim(kCounter0Port, kControlPort, this);
}

// --- Counter ---------------------------------------------------------------------------------

std::uint64_t Pit::Counter::PhaseLength(std::uint32_t phase_count, bool high) const {
  // Mode 3 splits the period into a high half of (n + 1) / 2 and a low half of n / 2 clocks.
  std::uint64_t length = mode == 3 ? (high ? (phase_count + 1) / 2 : phase_count / 2) : phase_count;
  return std::max<std::uint64_t>(length, 1);
}

void Pit::Counter::Sync(std::uint64_t edge) {
  if (!counting || !Periodic()) return;
  for (;;) {
    std::uint64_t length = PhaseLength(count, high_phase);
    if (edge < phase_start + length) return;
    // Reload: a count written while counting is taken here (mode 3: at each half-cycle).
    phase_start += length;
    if (mode == 3) high_phase = !high_phase;
    if (pending) {
      count = *pending;
      pending.reset();
      null_count = false;
    }
    if (mode == 2 || high_phase) {
      // Nothing changes from here on: skip whole periods at once.
      std::uint64_t period = PhaseLength(count, true) + (mode == 3 ? PhaseLength(count, false) : 0);
      phase_start += (edge - std::min(edge, phase_start)) / period * period;
    }
  }
}

std::uint16_t Pit::Counter::ValueAt(std::uint64_t edge) const {
  if (!counting) return stopped_value;
  std::uint64_t elapsed = edge > phase_start ? edge - phase_start : 0;
  std::uint64_t value;
  switch (mode) {
    case 3:  // counts down by two, never showing odd values
      value = (count & ~1u) - 2 * elapsed;
      break;
    case 2:
      value = count - elapsed;
      break;
    case 0:
    case 4:  // past zero the count wraps and goes on
      value = count + 0x10000 - (elapsed & 0xFFFF);
      break;
    default:  // modes 1 and 5 wait for a gate trigger that never comes
      value = count;
      break;
  }
  return static_cast<std::uint16_t>(value);
}

bool Pit::Counter::OutAt(std::uint64_t edge) const {
  if (!counting || edge < phase_start) return mode != 0;
  std::uint64_t elapsed = edge - phase_start;
  switch (mode) {
    case 3:
      return high_phase;
    case 2:
      return elapsed + 1 != count;
    case 0:
      return elapsed >= count;
    case 4:
      return elapsed != count;
    default:
      return true;
  }
}

std::optional<std::uint64_t> Pit::Counter::NextRisingEdge(std::uint64_t edge) const {
  if (!counting) return std::nullopt;
  std::uint64_t rise;
  switch (mode) {
    case 3:
      if (!high_phase) return phase_start + PhaseLength(count, false);
      return phase_start + PhaseLength(count, true) + PhaseLength(pending.value_or(count), false);
    case 2:
      return phase_start + PhaseLength(count, false);
    case 0:  // OUT rises once, when the count reaches zero
      rise = phase_start + count;
      break;
    case 4:  // one clock low at zero, then high again
      rise = phase_start + count + 1;
      break;
    default:
      return std::nullopt;
  }
  if (rise <= edge) return std::nullopt;
  return rise;
}

// --- Ports -----------------------------------------------------------------------------------

std::uint64_t Pit::EdgeAt(Picoseconds time) {
  std::uint64_t edge = PicosecondsToTicks(time, kPitPeriodNum, kPitPeriodDen);
  while (EdgeTime(edge + 1) <= time) ++edge;
  while (edge > 0 && EdgeTime(edge) > time) --edge;
  return edge;
}

Picoseconds Pit::EdgeTime(std::uint64_t edge) {
  return TicksToPicoseconds(edge, kPitPeriodNum, kPitPeriodDen);
}

std::uint32_t Pit::Channel0Divisor() const {
  Counter counter = counters_[0];
  counter.Sync(CurrentEdge());
  return counter.count;
}

std::uint8_t Pit::In8(std::uint16_t port) {
  if (port == kControlPort) return 0xFF;  // the control register cannot be read
  return ReadCounter(port - kCounter0Port);
}

void Pit::Out8(std::uint16_t port, std::uint8_t value) {
  if (port == kControlPort) {
    ControlWord(value);
  } else {
    WriteCount(port - kCounter0Port, value);
  }
}

void Pit::ControlWord(std::uint8_t value) {
  int select = value >> 6;
  if (select == 3) {  // 8254 read-back: bit 5 clear latches counts, bit 4 clear latches status
    for (int index = 0; index < 3; ++index) {
      if (!(value & (2 << index))) continue;
      if (!(value & 0x20)) LatchCount(index);
      if (!(value & 0x10) && !counters_[index].latched_status) {
        counters_[index].latched_status = Status(index);
      }
    }
    return;
  }
  auto access = static_cast<std::uint8_t>((value >> 4) & 3);
  if (access == 0) {
    LatchCount(select);
    return;
  }
  // A new control word stops the counter until its count is written. (OUT returns to its
  // initial level; we raise no request for that.)
  Counter& counter = counters_[select];
  counter.stopped_value = CurrentValue(select);
  counter.mode = static_cast<std::uint8_t>((value >> 1) & 7);
  if (counter.mode > 5) counter.mode -= 4;  // x10 and x11 are modes 2 and 3
  counter.access = access;
  counter.bcd = value & 1;
  counter.counting = false;
  counter.null_count = true;
  counter.pending.reset();
  counter.write_msb_next = false;
  counter.read_msb_next = false;
  counter.latched_count.reset();
  counter.latched_status.reset();
  if (select == 0) scheduler_.Disarm(irq0_timer_);
}

void Pit::WriteCount(int index, std::uint8_t value) {
  Counter& counter = counters_[index];
  switch (counter.access) {
    case 1:
      LoadCount(index, value);
      break;
    case 2:
      LoadCount(index, static_cast<std::uint32_t>(value) << 8);
      break;
    default:
      if (!counter.write_msb_next) {
        counter.written_lsb = value;
        counter.write_msb_next = true;
      } else {
        counter.write_msb_next = false;
        LoadCount(index, counter.written_lsb | (static_cast<std::uint32_t>(value) << 8));
      }
      break;
  }
}

void Pit::LoadCount(int index, std::uint32_t written) {
  Counter& counter = counters_[index];
  std::uint32_t count = counter.bcd ? FromBcd(static_cast<std::uint16_t>(written)) : written;
  if (count == 0) count = counter.bcd ? 10000 : 65536;
  std::uint64_t edge = CurrentEdge();
  counter.Sync(edge);
  if (counter.counting && counter.Periodic()) {
    // Modes 2 and 3 finish the current cycle with the old count.
    counter.pending = count;
    counter.null_count = true;
  } else {
    // The count is loaded on the next clock edge and counting starts from there.
    counter.count = count;
    counter.phase_start = edge + 1;
    counter.high_phase = true;
    counter.counting = true;
    counter.null_count = false;
    counter.pending.reset();
  }
  if (index == 0) ScheduleIrq0();
}

std::uint8_t Pit::ReadCounter(int index) {
  Counter& counter = counters_[index];
  if (counter.latched_status) {
    std::uint8_t status = *counter.latched_status;
    counter.latched_status.reset();
    return status;
  }
  bool from_latch = counter.latched_count.has_value();
  std::uint16_t value = from_latch ? *counter.latched_count : CurrentValue(index);
  bool msb;
  switch (counter.access) {
    case 1:
      msb = false;
      break;
    case 2:
      msb = true;
      break;
    default:
      msb = counter.read_msb_next;
      counter.read_msb_next = !msb;
      break;
  }
  // A latched count holds until all its bytes have been read.
  if (from_latch && (msb || counter.access == 1)) counter.latched_count.reset();
  return static_cast<std::uint8_t>(msb ? value >> 8 : value);
}

std::uint16_t Pit::CurrentValue(int index) {
  Counter& counter = counters_[index];
  std::uint64_t edge = CurrentEdge();
  counter.Sync(edge);
  std::uint16_t value = counter.ValueAt(edge);
  return counter.bcd && counter.counting ? ToBcd(value) : value;
}

std::uint8_t Pit::Status(int index) {
  Counter& counter = counters_[index];
  std::uint64_t edge = CurrentEdge();
  counter.Sync(edge);
  return static_cast<std::uint8_t>((counter.OutAt(edge) ? 0x80 : 0) |
                                   (counter.null_count ? 0x40 : 0) | (counter.access << 4) |
                                   (counter.mode << 1) | (counter.bcd ? 1 : 0));
}

void Pit::LatchCount(int index) {
  Counter& counter = counters_[index];
  if (!counter.latched_count) counter.latched_count = CurrentValue(index);
}

void Pit::ScheduleIrq0() {
  Counter& counter = counters_[0];
  std::uint64_t edge = CurrentEdge();
  counter.Sync(edge);
  std::optional<std::uint64_t> next = counter.NextRisingEdge(edge);
  if (!next) {
    scheduler_.Disarm(irq0_timer_);
    return;
  }
  irq0_edge_ = *next;
  scheduler_.Arm(irq0_timer_, EdgeTime(irq0_edge_));
}

void Pit::OnIrq0Edge() {
  pic_.RaiseIrq(0);
  Counter& counter = counters_[0];
  counter.Sync(irq0_edge_);
  std::optional<std::uint64_t> next = counter.NextRisingEdge(irq0_edge_);
  if (!next) return;
  irq0_edge_ = *next;
  scheduler_.Arm(irq0_timer_, EdgeTime(irq0_edge_));
}

}  // namespace machine
