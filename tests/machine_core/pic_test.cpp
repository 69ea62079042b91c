#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "machine/machine.h"

namespace machine {
namespace {

std::uint8_t VectorOf(int line) {
  return static_cast<std::uint8_t>(line < 8 ? 0x08 + line : 0x70 + line - 8);
}

// Hooks IRQ lines with handlers that log the line taken and, unless told otherwise, send the
// end of interrupt a handler owes (slave lines: to both controllers).
class IrqLog {
 public:
  explicit IrqLog(Cpu& cpu) : cpu_(cpu) {}
  void Hook(int line, bool acknowledge = true) {
    cpu_.WriteVector(VectorOf(line),
                     cpu_.RegisterHandler("test IRQ", [this, line, acknowledge](Registers&) {
                       taken.push_back(line);
                       if (acknowledge) Acknowledge(line);
                     }));
  }
  void Acknowledge(int line) {
    if (line >= 8) cpu_.Out8(0xA0, 0x20);
    cpu_.Out8(0x20, 0x20);
  }
  std::vector<int> taken;

 private:
  Cpu& cpu_;
};

struct PriorityCase {
  std::vector<int> raised;
  std::vector<int> taken;
};

TEST(Pic, PendingRequestsAreTakenInPriorityOrderWithTheSlaveAtIrq2) {
  const PriorityCase cases[] = {
      {{5, 3, 1}, {1, 3, 5}},
      {{3, 11, 1}, {1, 11, 3}},  // IRQ 8-15 rank between IRQ 1 and IRQ 3
      {{15, 8, 12}, {8, 12, 15}},
      {{7, 14, 4, 9}, {9, 14, 4, 7}},
  };
  for (const PriorityCase& c : cases) {
    Machine pc({});
    Cpu& cpu = pc.cpu();
    IrqLog log(cpu);
    for (int line = 1; line < 16; ++line) {
      if (line != 2) log.Hook(line);
    }
    cpu.Out8(0x21, 0x00);
    cpu.Out8(0xA1, 0x00);
    cpu.Cli();
    for (int line : c.raised) pc.pic().RaiseIrq(line);
    cpu.Wait(kMicrosecond);
    EXPECT_TRUE(log.taken.empty());
    cpu.Sti();
    EXPECT_EQ(log.taken, c.taken);
  }
}

TEST(Pic, LineInServiceHoldsBackItselfAndLowerLinesUntilEndOfInterrupt) {
  Machine pc({});
  Cpu& cpu = pc.cpu();
  IrqLog log(cpu);
  log.Hook(5, /*acknowledge=*/false);
  log.Hook(6);
  log.Hook(3);
  cpu.Out8(0x21, 0x00);

  pc.pic().RaiseIrq(5);
  cpu.Wait(kMicrosecond);
  pc.pic().RaiseIrq(5);
  pc.pic().RaiseIrq(6);
  cpu.Wait(kMicrosecond);
  EXPECT_EQ(log.taken, (std::vector<int>{5}));

  pc.pic().RaiseIrq(3);  // higher priority: taken although 5 is in service
  cpu.Wait(kMicrosecond);
  EXPECT_EQ(log.taken, (std::vector<int>{5, 3}));

  cpu.Out8(0x20, 0x20);  // ends IRQ 5: its second request, then 6
  EXPECT_EQ(log.taken, (std::vector<int>{5, 3, 5}));
  cpu.Out8(0x20, 0x20);
  EXPECT_EQ(log.taken, (std::vector<int>{5, 3, 5, 6}));
}

struct MaskCase {
  int line;
  std::uint16_t mask_port;
  std::uint8_t closed;  // mask written to keep the line out
};

TEST(Pic, MaskedLineIsNotTakenUntilItsMaskBitClears) {
  const MaskCase cases[] = {
      {5, 0x21, 0x20},
      {12, 0xA1, 0x10},
      {12, 0x21, 0x04},  // closing the cascade line holds back every slave line
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.line);
    Machine pc({});
    Cpu& cpu = pc.cpu();
    IrqLog log(cpu);
    log.Hook(c.line);
    cpu.Out8(0x21, 0x00);
    cpu.Out8(0xA1, 0x00);
    cpu.Out8(c.mask_port, c.closed);
    pc.pic().RaiseIrq(c.line);
    cpu.Wait(kMillisecond);
    EXPECT_TRUE(log.taken.empty());
    EXPECT_EQ(cpu.In8(c.mask_port), c.closed);
    cpu.Out8(c.mask_port, 0x00);
    EXPECT_EQ(log.taken, (std::vector<int>{c.line}));
  }
}

TEST(Pic, BiosDefaultHandlersAcknowledgeLinesNobodyHooked) {
  Machine pc({});
  Cpu& cpu = pc.cpu();
  IrqLog log(cpu);
  log.Hook(3);
  log.Hook(7);
  cpu.Out8(0x21, 0x00);
  cpu.Out8(0xA1, 0x00);
  // Unhooked lines on both controllers: if their BIOS handlers left them in service, the
  // lower-priority IRQ 3 and 7 would never be taken.
  for (int line : {12, 15, 5}) pc.pic().RaiseIrq(line);
  cpu.Wait(kMicrosecond);
  pc.pic().RaiseIrq(3);
  pc.pic().RaiseIrq(7);
  cpu.Wait(kMicrosecond);
  EXPECT_EQ(log.taken, (std::vector<int>{3, 7}));
}

TEST(Pic, Irq9ReachesTheIrq2Vector) {
  Machine pc({});
  Cpu& cpu = pc.cpu();
  int taken = 0;
  cpu.WriteVector(0x0A, cpu.RegisterHandler("test IRQ 2", [&](Registers&) {
    ++taken;
    cpu.Out8(0x20, 0x20);
  }));
  IrqLog log(cpu);
  log.Hook(3);
  cpu.Out8(0x21, 0x00);
  pc.pic().RaiseIrq(9);  // open on the slave as the BIOS leaves it
  cpu.Wait(kMicrosecond);
  EXPECT_EQ(taken, 1);
  pc.pic().RaiseIrq(3);
  cpu.Wait(kMicrosecond);
  EXPECT_EQ(log.taken, (std::vector<int>{3}));
}

}  // namespace
}  // namespace machine
