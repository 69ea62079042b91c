#include <gtest/gtest.h>

#include "machine/machine.h"

namespace machine {
namespace {

TEST(Cpu, VectorWrittenInTheTableIsTheHandlerThatRuns) {
  Machine pc({});
  Cpu& cpu = pc.cpu();
  int first = 0, second = 0;
  FarPtr a = cpu.RegisterHandler("first", [&](Registers&) { ++first; });
  FarPtr b = cpu.RegisterHandler("second", [&](Registers&) { ++second; });
  cpu.WriteVector(0x60, a);
  Registers regs;
  cpu.Int(0x60, regs);
  cpu.WriteVector(0x60, b);
  cpu.Int(0x60, regs);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  // The table holds offset then segment, little-endian, at 4 * vector.
  EXPECT_EQ(pc.memory().Read16(0x60 * 4), b.offset);
  EXPECT_EQ(pc.memory().Read16(0x60 * 4 + 2), b.segment);
}

TEST(Cpu, EveryPortAccessCostsOneBusCycle) {
  Machine pc({});
  Picoseconds start = pc.cpu().Now();
  pc.cpu().In8(0x3333);
  pc.cpu().Out16(0x3333, 0);
  EXPECT_EQ(pc.cpu().Now() - start, 2 * kBusCycle);
  EXPECT_EQ(pc.bus().In8(0x3333), 0xFF);  // unclaimed
}

TEST(Cpu, InterruptRequestWaitsWhileDisabledAndRunsAtSti) {
  Machine pc({});
  Cpu& cpu = pc.cpu();
  int taken = 0;
  cpu.WriteVector(0x0A, cpu.RegisterHandler("irq2", [&](Registers&) {
    ++taken;
    cpu.Out8(0x20, 0x20);
  }));
  cpu.Out8(0x21, 0x00);  // unmask everything
  cpu.Cli();
  pc.pic().RaiseIrq(2);
  cpu.Wait(kMillisecond);
  EXPECT_EQ(taken, 0);
  cpu.Sti();
  EXPECT_EQ(taken, 1);
}

}  // namespace
}  // namespace machine
