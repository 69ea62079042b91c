#include "machine/cpu.h"

#include <algorithm>

#include "machine/stop.h"

namespace machine {

namespace {
// ROM handlers sit 16 bytes apart from F000:1000h upward.
constexpr std::uint16_t kRomFirstOffset = 0x1000;
constexpr std::uint16_t kRomHandlerSpacing = 0x10;
}  // namespace

Cpu::Cpu(Scheduler& scheduler, Memory& memory, IoBus& bus, Pic& pic)
    : scheduler_(scheduler), memory_(memory), bus_(bus), pic_(pic) {}

void Cpu::Sti() {
  BreakPoll();
  interrupts_enabled_ = true;
  TakeInterrupts();
}

void Cpu::Int(std::uint8_t vector, Registers& regs) {
  BreakPoll();
  // The interrupt flag comes back as it was, also when a Stop unwinds through the handler
  // (a program's exit or a halt), as an IRET would restore it.
  struct FlagRestore {
    bool& flag;
    bool saved;
    ~FlagRestore() { flag = saved; }
  };
  {
    FlagRestore restore{interrupts_enabled_, interrupts_enabled_};
    interrupts_enabled_ = false;
    CallFar(ReadVector(vector), regs);
  }
  if (interrupts_enabled_) TakeInterrupts();
}

void Cpu::CallFar(FarPtr target, Registers& regs) {
  BreakPoll();
  if (const RomHandler* rom = FindHandler(target)) rom->handler(regs);
}

FarPtr Cpu::ReadVector(std::uint8_t vector) {
  std::uint32_t entry = std::uint32_t{vector} * 4;
  return {memory_.Read16(entry), memory_.Read16(entry + 2)};
}

void Cpu::WriteVector(std::uint8_t vector, FarPtr target) {
  std::uint32_t entry = std::uint32_t{vector} * 4;
  memory_.Write16(entry, target.offset);
  memory_.Write16(entry + 2, target.segment);
}

FarPtr Cpu::RegisterHandler(std::string_view name, Handler handler) {
  auto offset =
      static_cast<std::uint16_t>(kRomFirstOffset + rom_handlers_.size() * kRomHandlerSpacing);
  rom_handlers_.push_back(RomHandler{std::string(name), std::move(handler)});
  // An IRET opcode at the address, as a real ROM stub would begin or end with.
  FarPtr address{offset, kRomSegment};
  memory_.Write8(address.Linear(), 0xCF);
  return address;
}

const Cpu::RomHandler* Cpu::FindHandler(FarPtr target) const {
  std::uint32_t linear = target.Linear();
  std::uint32_t first = FarPtr{kRomFirstOffset, kRomSegment}.Linear();
  if (linear < first || (linear - first) % kRomHandlerSpacing != 0) return nullptr;
  std::size_t index = (linear - first) / kRomHandlerSpacing;
  return index < rom_handlers_.size() ? &rom_handlers_[index] : nullptr;
}

std::string_view Cpu::HandlerName(FarPtr target) const {
  const RomHandler* rom = FindHandler(target);
  return rom ? std::string_view(rom->name) : std::string_view();
}

void Cpu::BeforeRepeatedRead(std::uint16_t port) {
  if (port != poll_.port) {
    BreakPoll();  // another port: no waiting loop, and a skip is taken back
  } else if (poll_.skipped_from != kNever) {
    poll_.skipped_from = kNever;  // the loop went on: the skip stands
  } else {
    SkipRepeatedReads();
  }
}

// Three reads of a port in a row gave the same answer and a fourth follows: the program is
// likely waiting for the answer to change. The reads it would make before then, one bus cycle
// apart, would all give that answer. While no event falls due and no interrupt waits, the clock
// moves in one step to the last of them, and the fourth read is made there. If the next machine
// call is another read of the port, the loop went on and reads the change at the moment it
// would have; if it is anything else, the program did not wait, and the clock is taken back to
// where that call would have come (nothing can have seen it in between). So only a program
// that reads one port five times in a row, neither waiting for a change nor counting its
// reads, sees a read at another moment.
void Cpu::SkipRepeatedReads() {
  std::uint64_t reads = SteadyReads(poll_.port, 0xFF, poll_.value);
  if (reads < 2) return;
  Picoseconds now = scheduler_.Now();
  scheduler_.MoveTo(now + (reads - 1) * kBusCycle);
  poll_.skipped_from = now;
}

std::uint8_t Cpu::In8Until(std::uint16_t port, std::uint8_t mask, std::uint8_t want) {
  BreakPoll();
  for (;;) {
    std::uint8_t value = bus_.In8(port);
    Pass(kBusCycle);
    if ((value & mask) == want) return value;
    // The reads that give the same unwanted answer pass; the next is made after the last.
    std::uint64_t reads = SteadyReads(port, mask, value & mask);
    if (reads > 0) scheduler_.MoveTo(scheduler_.Now() + reads * kBusCycle);
  }
}

std::uint64_t Cpu::SteadyReads(std::uint16_t port, std::uint8_t mask, std::uint8_t answer) {
  if (!poll_skipping_ || halt_requested_ || (interrupts_enabled_ && pic_.HasDeliverable()))
    return 0;
  IoDevice* device = bus_.DeviceAt(port);
  if (device == nullptr) return 0;
  Picoseconds now = scheduler_.Now();
  std::optional<SteadyAnswer> steady = device->SteadyIn8(port, now, mask);
  if (!steady || (steady->value & mask) != answer || steady->until <= now) return 0;
  // Reads at now + k cycles before `until` give the answer; each must also end before the next
  // event.
  std::uint64_t same = (steady->until - now + kBusCycle - 1) / kBusCycle;
  Picoseconds next = scheduler_.NextDue();
  std::uint64_t quiet = next > now ? (next - now - 1) / kBusCycle : 0;
  return std::min(same, quiet);
}

void Cpu::AdvanceTo(Picoseconds target) {
  while (scheduler_.NextDue() <= target) {
    scheduler_.FireNext();
    TakeInterrupts();
  }
  scheduler_.MoveTo(target);
  TakeInterrupts();
  CheckHalt();
}

void Cpu::TakeInterrupts() {
  while (interrupts_enabled_ && pic_.HasDeliverable()) {
    std::uint8_t vector = pic_.Acknowledge();
    Registers regs;
    Int(vector, regs);
  }
}

void Cpu::CheckHalt() {
  if (halt_requested_ && !halting_) {
    halting_ = true;
    throw Stop{Stop::Reason::kHalt};
  }
}

}  // namespace machine
