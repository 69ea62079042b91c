#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/far_pointer.h"
#include "machine/io_bus.h"
#include "machine/memory.h"
#include "machine/pic.h"
#include "machine/registers.h"
#include "machine/scheduler.h"
#include "machine/time.h"

namespace machine {

// What a program running on the machine can do: port I/O, memory, software interrupts,
// the interrupt flag, the vector table, and letting time pass in a busy loop.
//
// The program's own computation costs no virtual time; every port access costs one bus
// cycle. When time passes a device event and interrupts are enabled, the handler found in
// the vector table runs right there, synchronously, as between two instructions.
class Cpu {
 public:
  // A handler written in C++, reached through a far address in the ROM area. It sees the
  // registers of the `int` that called it (zeros for a hardware interrupt).
  using Handler = std::function<void(Registers&)>;

  static constexpr std::uint16_t kRomSegment = 0xF000;

  Cpu(Scheduler& scheduler, Memory& memory, IoBus& bus, Pic& pic);

  // A loop that reads one port until its answer changes passes the reads that would give the
  // same answer in one step of the clock (see SkipRepeatedReads).
  std::uint8_t In8(std::uint16_t port) {
    if (poll_.reads == kReadsBeforeSkipping) [[unlikely]] {
      BeforeRepeatedRead(port);
    }
    std::uint8_t value = bus_.In8(port);
    if (poll_.reads > 0 && port == poll_.port && value == poll_.value) {
      if (poll_.reads < kReadsBeforeSkipping) ++poll_.reads;
    } else {
      poll_ = {port, value, 1, kNever};
    }
    Pass(kBusCycle);
    return value;
  }
  // Reads `port` until the bits of `mask` in its answer equal `want`, as the loop
  //   while ((in(port) & mask) != want) {}
  // does, one bus cycle a read; returns the last answer. The reads that cannot give `want`
  // pass in one step, at the same moments and with the same interrupts between them.
  std::uint8_t In8Until(std::uint16_t port, std::uint8_t mask, std::uint8_t want);
  std::uint16_t In16(std::uint16_t port) {
    BreakPoll();
    std::uint16_t value = bus_.In16(port);
    Pass(kBusCycle);
    return value;
  }
  void Out8(std::uint16_t port, std::uint8_t value) {
    BreakPoll();
    bus_.Out8(port, value);
    Pass(kBusCycle);
  }
  void Out16(std::uint16_t port, std::uint16_t value) {
    BreakPoll();
    bus_.Out16(port, value);
    Pass(kBusCycle);
  }

  Memory& memory() { return memory_; }
  // The virtual time. Reading it ends a run of reads of one port, as any other machine call
  // does: a loop that looks at the clock between its reads sees every read's moment.
  Picoseconds Now() {
    BreakPoll();
    return scheduler_.Now();
  }

  // cli / sti. Interrupts that became due while disabled are taken at sti.
  void Cli() {
    BreakPoll();
    interrupts_enabled_ = false;
  }
  void Sti();
  bool InterruptsEnabled() const { return interrupts_enabled_; }

  // int n: runs the handler named by vector n with interrupts disabled, then restores the
  // interrupt flag as iret would.
  void Int(std::uint8_t vector, Registers& regs);
  // Transfers control to the handler at a far address (a jump to a previous handler when
  // chaining an interrupt). A far address with no handler behind it acts as an iret.
  void CallFar(FarPtr target, Registers& regs);

  FarPtr ReadVector(std::uint8_t vector);
  void WriteVector(std::uint8_t vector, FarPtr target);

  // Gives a C++ handler its own far address in the ROM area.
  FarPtr RegisterHandler(std::string_view name, Handler handler);
  std::string_view HandlerName(FarPtr target) const;

  // One pass of a busy loop that polls memory: lets `duration` of virtual time pass.
  void Wait(Picoseconds duration) { Advance(duration); }

  // Moves virtual time forward, firing device events and taking interrupts on the way.
  void Advance(Picoseconds duration) {
    BreakPoll();
    Pass(duration);
  }

  // The host asks the machine to stop: the next machine call unwinds with Stop{kHalt}.
  void RequestHalt() { halt_requested_ = true; }

  // Whether repeated reads of a port with a steady answer pass in one step (on unless a test
  // wants every read made). Answers and times are the same either way.
  void SetPollSkipping(bool on) { poll_skipping_ = on; }

 private:
  struct RomHandler {
    std::string name;
    Handler handler;
  };
  // Reads of one port in a row with the same answer after which the next read may skip.
  static constexpr std::uint8_t kReadsBeforeSkipping = 3;
  // The reads of one port in a row that gave the same answer (counted up to
  // kReadsBeforeSkipping). After a skip, until the next machine call, the moment at which the
  // last read would have been made.
  struct PollRun {
    std::uint16_t port = 0;
    std::uint8_t value = 0;
    std::uint8_t reads = 0;
    Picoseconds skipped_from = kNever;
  };

  // Anything but a read of the same port ends a run of reads; right after a skip it also takes
  // the skip back (see SkipRepeatedReads).
  void BreakPoll() {
    if (poll_.skipped_from != kNever) [[unlikely]] {
      scheduler_.Rewind(poll_.skipped_from + kBusCycle);
      poll_.skipped_from = kNever;
    }
    poll_.reads = 0;
  }
  void BeforeRepeatedRead(std::uint16_t port);
  void SkipRepeatedReads();
  // The reads of `port` from now on, one bus cycle apart, that would give `answer` in the bits
  // of `mask` with no event or interrupt between them (0 when they cannot be skipped).
  std::uint64_t SteadyReads(std::uint16_t port, std::uint8_t mask, std::uint8_t answer);

  void Pass(Picoseconds duration) {
    Picoseconds target = scheduler_.Now() + duration;
    // Most port accesses pass no event and find no interrupt to take: just move the clock.
    if (target < scheduler_.NextDue() && !halt_requested_ &&
        !(interrupts_enabled_ && pic_.HasDeliverable())) {
      scheduler_.MoveTo(target);
      return;
    }
    AdvanceTo(target);
  }
  void AdvanceTo(Picoseconds target);
  void TakeInterrupts();
  const RomHandler* FindHandler(FarPtr target) const;
  void CheckHalt();

  Scheduler& scheduler_;
  Memory& memory_;
  IoBus& bus_;
  Pic& pic_;
  std::vector<RomHandler> rom_handlers_;
  bool interrupts_enabled_ = true;
  bool halt_requested_ = false;
  bool halting_ = false;
  bool poll_skipping_ = true;
  PollRun poll_;
};

}  // namespace machine
