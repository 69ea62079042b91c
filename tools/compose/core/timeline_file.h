#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/compose/core/show_timeline.h"

// The program's recorded timeline (`plonderijk --timeline`: one JSON object per line with
// the step number and the SyncTicks at its begin), set against the model the music was
// composed for.
namespace compose {

// Step number -> SyncTicks at the step's begin, from the recorded lines. Lines that do not
// have both are skipped.
std::map<int, std::uint32_t> ReadStepStarts(std::string_view text);

struct PartComparison {
  std::string part;         // the model's label
  int step = 0;             // the driver's step
  std::uint32_t model = 0;  // SyncTicks
  std::uint32_t recorded = 0;
  std::int64_t difference() const { return static_cast<std::int64_t>(recorded) - model; }
};

// The driver's steps that start a part the music follows: the opening picture, six title
// cards and six effects.
inline constexpr std::size_t kPartSteps = 13;

// Every part start that both the model and the recording have.
std::vector<PartComparison> CompareParts(const ShowTimeline& model,
                                         const std::map<int, std::uint32_t>& recorded);

}  // namespace compose
