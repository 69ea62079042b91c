// PlayerInit: the ULTRASND parse, the flags, probing.
#include <gtest/gtest.h>

#include <string>

#include "show/gus/player_init.h"
#include "tests/gus/driver_fixture.h"

namespace show::gus_test {
namespace {

using machine::UltrasoundConfig;

// Values that PlayerInit must leave alone unless it has something to put there.
constexpr GusConfig kUntouched{.CardPort = 0x999, .CardIrq = 99, .CardMemoryKB = 4242};

struct InitRun {
  std::optional<GusInitResult> result;
  GusConfig config = kUntouched;
  std::uint16_t entry_flags = 0;
  std::vector<std::uint16_t> bases;  // card ports touched, in order
};

InitRun RunPlayerInit(DriverFixture& fixture, std::uint16_t flags, std::uint16_t caller_port = 0) {
  InitRun run;
  auto recorder = fixture.Record();
  run.result = PlayerInit(fixture.cpu(), fixture.driver(), run.config, run.entry_flags, flags,
                          caller_port, DriverFixture::kPspSegment);
  run.bases = CardBasesTouched(recorder.Accesses());
  return run;
}

struct UltrasndCase {
  const char* name;
  std::string environment;  // the block's bytes, final empty string included
  std::uint16_t card_port;
  bool found;
  std::uint16_t port;  // CardPort afterwards
  std::uint8_t irq;    // CardIrq afterwards
};

class Ultrasnd : public ::testing::TestWithParam<UltrasndCase> {};

TEST_P(Ultrasnd, GivesThePortAndInterruptLine) {
  const UltrasndCase& c = GetParam();
  DriverFixture fixture(UltrasoundConfig{.base_port = c.card_port, .irq = 5, .memory_kb = 768});
  fixture.SetEnvironmentBytes(c.environment);
  InitRun run = RunPlayerInit(fixture, 7);
  EXPECT_EQ(run.entry_flags, 7);
  EXPECT_EQ(run.result.has_value(), c.found);
  EXPECT_EQ(run.config.CardPort, c.port);
  EXPECT_EQ(run.config.CardIrq, c.irq);
  if (c.found) {
    EXPECT_EQ(run.result->port, c.port);
    EXPECT_EQ(run.result->memory_kb, 768);
    EXPECT_EQ(run.config.CardMemoryKB, 768);
    // The card is tested at the configured port only.
    EXPECT_EQ(run.bases, std::vector<std::uint16_t>{c.port});
  } else {
    EXPECT_EQ(run.config.CardMemoryKB, kUntouched.CardMemoryKB);
  }
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Values, Ultrasnd,
    ::testing::Values(
        UltrasndCase{"Usual", "ULTRASND=240,3,3,11,7\0\0"s, 0x240, true, 0x240, 11},
        UltrasndCase{"Port220Irq5", "ULTRASND=220,1,1,5,5\0\0"s, 0x220, true, 0x220, 5},
        UltrasndCase{"CommaSpace", "ULTRASND=240, 3, 3, 11, 7\0\0"s, 0x240, true, 0x240, 11},
        UltrasndCase{"LongSeparators", "ULTRASND= 240 ;; 3--3 / 11 ,, 7\0\0"s, 0x240, true, 0x240,
                     11},
        UltrasndCase{"AfterOtherStrings",
                     "PATH=C:\\DOS\0ULTRADIR=C:\\ULTRASND\0ULTRASND=260,1,1,7,5\0\0"s, 0x260, true,
                     0x260, 7},
        // The character after the eight letters is not looked at.
        UltrasndCase{"LongerName", "ULTRASNDX=240,3,3,11,7\0\0"s, 0x240, true, 0x240, 11},
        // ULTRASND2 is taken: its "2" is the port, 240 a DMA channel, 3 the line; no card
        // answers at port 2 and the real ULTRASND after it is never looked at.
        UltrasndCase{"Ultrasnd2IsTaken", "ULTRASND2=240,3,3,11,7\0ULTRASND=240,3,3,11,7\0\0"s,
                     0x240, false, 0x002, 3},
        UltrasndCase{"CardElsewhere", "ULTRASND=220,1,1,5,5\0\0"s, 0x240, false, 0x220, 5},
        // Fewer than five numbers: only the value's own numbers count; the line is not taken
        // from the strings that follow (PATH's 11 and 7 here).
        UltrasndCase{"PortAndDmaOnly", "ULTRASND=240,3\0PATH=C:\\11\\7\0\0"s, 0x240, true, 0x240,
                     kUntouched.CardIrq},
        UltrasndCase{"PortOnly", "ULTRASND=240\0\0"s, 0x240, true, 0x240, kUntouched.CardIrq},
        // No port in the value: no card. Digits after the block's end are never read.
        UltrasndCase{"NoNumbersAtTheEndOfTheBlock",
                     "ULTRASND=\0\0"
                     "240,3,3,11,7\0\0"s,
                     0x240, false, kUntouched.CardPort, kUntouched.CardIrq},
        UltrasndCase{"NameOnly",
                     "ULTRASND\0\0"
                     "240\0"s,
                     0x240, false, kUntouched.CardPort, kUntouched.CardIrq}),
    [](const ::testing::TestParamInfo<UltrasndCase>& param_info) { return param_info.param.name; });

TEST(PlayerInit, LowerCaseNameIsNotUltrasnd) {
  DriverFixture fixture;  // card at 240h
  fixture.SetEnvironment({"ultrasnd=220,1,1,5,5"});
  InitRun probed = RunPlayerInit(fixture, 7);
  ASSERT_TRUE(probed.result);
  EXPECT_EQ(probed.config.CardPort, 0x240);
  EXPECT_EQ(probed.config.CardIrq, kUntouched.CardIrq);
  EXPECT_EQ(probed.bases, (std::vector<std::uint16_t>{0x210, 0x220, 0x230, 0x240}));

  InitRun refused = RunPlayerInit(fixture, 2);
  EXPECT_FALSE(refused.result);
  EXPECT_TRUE(refused.bases.empty());
}

TEST(PlayerInit, NoEnvironmentBlockMeansNoUltrasnd) {
  DriverFixture fixture;
  fixture.SetEnvironmentSegment(0);
  EXPECT_TRUE(RunPlayerInit(fixture, 7).result);
  EXPECT_FALSE(RunPlayerInit(fixture, 2).result);
}

TEST(PlayerInit, AnEnvironmentWithoutItsEndIsReadNoFurtherThanItsSegment) {
  DriverFixture fixture;
  fixture.SetEnvironmentBytes(std::string(0x10000, 'X'));
  // Right past the segment: what a reader that ran on would take for ULTRASND.
  std::string beyond = "\0ULTRASND=240,3,3,11,7\0\0"s;
  std::uint32_t linear = (std::uint32_t{DriverFixture::kEnvironmentSegment} << 4) + 0x10000;
  for (char c : beyond) fixture.memory().Write8(linear++, static_cast<std::uint8_t>(c));
  InitRun run = RunPlayerInit(fixture, 2);
  EXPECT_FALSE(run.result);
  EXPECT_TRUE(run.bases.empty());
}

TEST(PlayerInit, Flags7ProbesWhenUltrasndIsAbsentAndFindsTheCardAfterThreeFailedPorts) {
  DriverFixture fixture;
  fixture.SetEnvironment({"PATH=C:\\", "COMSPEC=C:\\COMMAND.COM"});
  InitRun run = RunPlayerInit(fixture, 7);
  ASSERT_TRUE(run.result);
  EXPECT_EQ(run.bases, (std::vector<std::uint16_t>{0x210, 0x220, 0x230, 0x240}));
  EXPECT_EQ(run.config.CardPort, 0x240);
  EXPECT_EQ(run.config.CardMemoryKB, 1024);
  EXPECT_EQ(run.config.CardIrq, kUntouched.CardIrq);  // only ULTRASND gives the line
  EXPECT_EQ(fixture.driver().data().DriverPort, 0x240);
  EXPECT_EQ(fixture.driver().data().DriverMemoryKB, 1024);
}

TEST(PlayerInit, Flags2FailsWithoutProbing) {
  DriverFixture fixture;
  fixture.SetEnvironment({"PATH=C:\\"});
  InitRun run = RunPlayerInit(fixture, 2);
  EXPECT_FALSE(run.result);
  EXPECT_TRUE(run.bases.empty());
  EXPECT_EQ(run.config, kUntouched);
  EXPECT_EQ(run.entry_flags, 2);
}

TEST(PlayerInit, Flags0ProbesEvenWithUltrasndSet) {
  DriverFixture fixture;
  fixture.SetEnvironment({"ULTRASND=220,1,1,5,5"});
  InitRun run = RunPlayerInit(fixture, 0);
  ASSERT_TRUE(run.result);
  EXPECT_EQ(run.bases, (std::vector<std::uint16_t>{0x210, 0x220, 0x230, 0x240}));
  EXPECT_EQ(run.config.CardPort, 0x240);
  EXPECT_EQ(run.config.CardIrq, kUntouched.CardIrq);
}

TEST(PlayerInit, Flags1TestsOnlyTheCallersPort) {
  DriverFixture fixture;
  fixture.SetEnvironment({"ULTRASND=220,1,1,5,5"});
  InitRun there = RunPlayerInit(fixture, 1, 0x240);
  ASSERT_TRUE(there.result);
  EXPECT_EQ(there.bases, std::vector<std::uint16_t>{0x240});
  EXPECT_EQ(there.config.CardPort, 0x240);

  InitRun elsewhere = RunPlayerInit(fixture, 1, 0x230);
  EXPECT_FALSE(elsewhere.result);
  EXPECT_EQ(elsewhere.bases, std::vector<std::uint16_t>{0x230});
  EXPECT_EQ(elsewhere.config, kUntouched);
}

TEST(PlayerInit, NoCardAnywhereFailsAfterAllSixPorts) {
  DriverFixture fixture(std::nullopt);
  fixture.SetEnvironment({"PATH=C:\\"});
  InitRun run = RunPlayerInit(fixture, 7);
  EXPECT_FALSE(run.result);
  EXPECT_EQ(run.bases, (std::vector<std::uint16_t>{0x210, 0x220, 0x230, 0x240, 0x250, 0x260}));
  EXPECT_EQ(run.config, kUntouched);
}

}  // namespace
}  // namespace show::gus_test
