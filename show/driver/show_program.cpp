#include "show/driver/show_program.h"

#include "show/driver/show_sequence.h"
#include "title_card/card_panel_data.h"

namespace show {

ShowProgram::ShowProgram(machine::Cpu& cpu) : ShowProgram(cpu, ShowSequence()) {}

ShowProgram::ShowProgram(machine::Cpu& cpu, std::span<const ShowStep> sequence)
    : sequence_(sequence),
      player_(cpu),
      logo_(cpu),
      opening_(cpu, player_),
      title_card_(cpu, player_),
      tunnel_(cpu, player_),
      plasma_(cpu, player_),
      field_(cpu, player_, data::kCardPanelPalette),
      fractal_(cpu, logo_, data::kCardPanelPalette),
      warp_(cpu, player_),
      credits_(cpu, player_, data::kCardPanelPalette),
      parts_{cpu,     player_, logo_,    opening_, title_card_, tunnel_,
             plasma_, field_,  fractal_, warp_,    credits_},
      driver_(cpu, player_, parts_, sequence) {}

double ShowProgram::ExpectedLengthSeconds() const {
  // Start-up: the text screen fades in 63 frames of 70 per second.
  double seconds = 63.0 / 70.0;
  for (const ShowStep& step : sequence_) seconds += step.expected_seconds;
  return seconds;
}

}  // namespace show
