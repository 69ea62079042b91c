#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/compose/core/arranger.h"
#include "tools/compose/core/score.h"

// Writes each section of the score; shared by the files that hold the sections.
namespace compose {

class Composer {
 public:
  Composer(Arranger& arranger, const std::vector<Cue>& cues) : a_(arranger), cues_(cues) {}

  void Opening();  // intro, rise, pulse, groove, theme, build
  void TitleCard(int index);
  void Tunnel();
  void Plasma();
  void Field();
  void Fractal();  // breakdown, curtain, drop
  void Warp();
  void Credits();  // credits and outro

 private:
  int First(std::string_view section) const;
  int Rows(std::string_view section) const;
  int CueRow(std::string_view label) const;
  // Lead melody with its echo.
  void Lead(int row, std::string_view tokens, bool echo = true);

  Arranger& a_;
  const std::vector<Cue>& cues_;
};

// Bars of a theme, joined into one token string.
std::string Bars(const std::string_view* bars, int first, int count);

}  // namespace compose
