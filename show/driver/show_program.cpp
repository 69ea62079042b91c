#include "show/driver/show_program.h"

#include <array>
#include <cstdint>

#include "show/driver/show_sequence.h"

namespace show {

namespace {
// Stands in for the title cards' palette (kCardPanelPalette) until the cards are built: the
// parts that keep a copy of it fade it out, and without the cards the screen is black.
constexpr std::array<std::uint8_t, 294> kCardPaletteUntilTheCardsLand{};
}  // namespace

ShowProgram::ShowProgram(machine::Cpu& cpu) : ShowProgram(cpu, ShowSequence()) {}

ShowProgram::ShowProgram(machine::Cpu& cpu, std::span<const ShowStep> sequence)
    : sequence_(sequence),
      player_(cpu),
      logo_(cpu),
      opening_(cpu, player_),
      tunnel_(cpu, player_),
      plasma_(cpu, player_),
      field_(cpu, player_, kCardPaletteUntilTheCardsLand),
      fractal_(cpu, logo_, kCardPaletteUntilTheCardsLand),
      parts_{cpu, player_, logo_, opening_, tunnel_, plasma_, field_, fractal_},
      driver_(cpu, player_, parts_, sequence) {}

double ShowProgram::ExpectedLengthSeconds() const {
  // Start-up: the text screen fades in 63 frames of 70 per second.
  double seconds = 63.0 / 70.0;
  for (const ShowStep& step : sequence_) seconds += step.expected_seconds;
  return seconds;
}

}  // namespace show
