#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/compose/core/show_timeline.h"
#include "tools/compose/core/song.h"

// The music itself: "Plonderijk", A minor, about 156 BPM, sixteenth-note rows, composed
// section by section against the show's timeline.
namespace compose {

// A show moment and the row the music marks it on.
struct Cue {
  std::string label;
  std::uint32_t sync_ticks = 0;
  MomentKind kind = MomentKind::kInfo;
  int row = 0;
  std::uint32_t row_ticks = 0;  // when that row is decoded
};

struct Composition {
  Song song;
  std::vector<std::uint32_t> row_ticks;  // decode moment of every row, and of the row after
  std::vector<Cue> cues;
};

Composition Compose(const ShowTimeline& timeline);

}  // namespace compose
