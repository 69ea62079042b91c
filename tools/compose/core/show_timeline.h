#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// When the show's pictures change, in SyncTicks from the clock start, as the parts time
// themselves: absolute thresholds in the opening picture, waits relative to each part's
// start elsewhere, every wait ending at the first vertical retrace at or after its
// threshold, and the fractal counted in frames. The music is composed against this.
namespace compose {

enum class MomentKind {
  kSection,  // the picture changes as a whole: the music starts a new section here
  kAccent,   // a change within a part: the music puts a hit or a chord change here
  kInfo,     // a moment worth knowing that needs no accent
};

struct ShowMoment {
  std::string label;
  std::uint32_t sync_ticks = 0;
  MomentKind kind = MomentKind::kInfo;
};

struct ShowTimeline {
  std::vector<ShowMoment> moments;  // in time order

  // The moment with this label (which must exist).
  const ShowMoment& At(std::string_view label) const;
};

// The timeline for a given position of the first vertical retrace after the clock start,
// as a fraction 0..1 of a frame. It depends on where the opening picture's set-up leaves the
// raster; in our PC the clock starts about a fifth of a frame after a retrace (the
// recorded run's first title card starts at SyncTicks 15617, as here), and any other
// position moves the moments by at most a frame.
ShowTimeline ModelShowTimeline(double retrace_phase = 0.8);

// The timeline of a recorded run (`plonderijk --timeline`, read by ReadStepStarts): each part
// begins at the SyncTicks its driver step began with in the recording; the moments inside a
// part (a card's blocks, a part's phases) follow from that start by the part's own waits.
// Steps missing from the recording begin where the walk arrives, as in the model.
ShowTimeline RecordedShowTimeline(const std::map<int, std::uint32_t>& step_starts,
                                  double retrace_phase = 0.8);

}  // namespace compose
