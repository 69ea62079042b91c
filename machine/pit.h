#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "machine/io_bus.h"
#include "machine/pic.h"
#include "machine/scheduler.h"

namespace machine {

// 8253/8254 interval timer, ports 40h-43h, input clock 105/88 MHz. Counter 0 drives IRQ 0;
// counters 1 and 2 count (their gates tied high) but drive nothing.
//
// Time is kept as the index of the input clock edge since the machine started (edge k falls at
// TicksToPicoseconds(k, kPitPeriodNum, kPitPeriodDen)), so a period never drifts.
class Pit : public IoDevice {
 public:
  Pit(Scheduler& scheduler, Pic& pic, IoBus& bus);

  // Divisor now in force on channel 0 (65536 for a written 0).
  std::uint32_t Channel0Divisor() const;

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;

 private:
  // One counter's programming and where it is in its count.
  struct Counter {
    // Control word fields.
    std::uint8_t mode = 3;    // 0-5
    std::uint8_t access = 3;  // 1 = LSB, 2 = MSB, 3 = LSB then MSB
    bool bcd = false;

    // Host-visible byte sequencing.
    bool write_msb_next = false;
    std::uint8_t written_lsb = 0;
    bool read_msb_next = false;
    std::optional<std::uint16_t> latched_count;
    bool latched_msb_next = false;
    std::optional<std::uint8_t> latched_status;

    // Counting. A phase is a half-cycle in mode 3, a whole period in mode 2, the one count of
    // modes 0 and 4.
    bool counting = false;  // false from a control word until its count is written
    bool null_count = true;
    std::uint32_t count = 65536;           // count loaded at `phase_start`
    std::optional<std::uint32_t> pending;  // written while counting, loaded at the next reload
    std::uint64_t phase_start = 0;         // clock edge at which the count was loaded
    bool high_phase = true;                // mode 3: the first (output high) half-cycle
    std::uint16_t stopped_value = 0;       // what a read shows while stopped

    bool Periodic() const { return mode == 2 || mode == 3; }
    std::uint64_t PhaseLength(std::uint32_t phase_count, bool high) const;
    // Applies the reloads that happened up to `edge`.
    void Sync(std::uint64_t edge);
    // The counting element at `edge` (after Sync).
    std::uint16_t ValueAt(std::uint64_t edge) const;
    bool OutAt(std::uint64_t edge) const;
    // First edge after `edge` at which OUT rises, if any (after Sync).
    std::optional<std::uint64_t> NextRisingEdge(std::uint64_t edge) const;
  };

  // Index of the last clock edge at or before `time`.
  static std::uint64_t EdgeAt(Picoseconds time);
  static Picoseconds EdgeTime(std::uint64_t edge);

  std::uint64_t CurrentEdge() const { return EdgeAt(scheduler_.Now()); }
  void ControlWord(std::uint8_t value);
  void WriteCount(int index, std::uint8_t value);
  void LoadCount(int index, std::uint32_t count);
  std::uint8_t ReadCounter(int index);
  std::uint16_t CurrentValue(int index);
  std::uint8_t Status(int index);
  void LatchCount(int index);
  // Re-arms the IRQ 0 timer for counter 0's next rising output edge.
  void ScheduleIrq0();
  void OnIrq0Edge();

  Scheduler& scheduler_;
  Pic& pic_;
  std::array<Counter, 3> counters_;
  Scheduler::TimerId irq0_timer_;
  std::uint64_t irq0_edge_ = 0;  // clock edge the IRQ 0 timer is armed for
};

}  // namespace machine
