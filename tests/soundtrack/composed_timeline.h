#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "tools/compose/core/show_timeline.h"
#include "tools/compose/core/timeline_file.h"

namespace soundtrack_test {

// The timeline the build composes the soundtrack for: the show's recorded run kept beside the
// composer.
inline compose::ShowTimeline ComposedShowTimeline() {
  std::ifstream in(PLONDERIJK_SHOW_TIMELINE, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return compose::RecordedShowTimeline(compose::ReadStepStarts(text));
}

}  // namespace soundtrack_test
