// Every note of every pitched instrument, as the player's period-to-rate rule plays it.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/compose/core/instruments.h"
#include "tools/compose/core/tuning.h"

namespace soundtrack_test {
namespace {

TEST(Tuning, EveryNoteOfEveryInstrumentIsWithinSixCentsOfEqualTemperament) {
  for (const compose::Instrument& i : compose::BuildInstruments()) {
    if (!i.pitched) continue;
    for (int midi = i.low_midi; midi <= i.high_midi; ++midi) {
      const std::uint16_t period = i.PeriodFor(midi);
      // The player: 2 * floor(43692 / period) / 1024 points per output sample at 44100 Hz.
      const double played = 2.0 * (43692 / period) / 1024.0 * 44100.0;
      const double wanted = i.low_note_rate_hz * std::pow(2.0, (midi - i.low_midi) / 12.0);
      EXPECT_LT(std::fabs(1200.0 * std::log2(played / wanted)), 6.0)
          << i.sample.name << " note " << midi;
    }
  }
}

}  // namespace
}  // namespace soundtrack_test
