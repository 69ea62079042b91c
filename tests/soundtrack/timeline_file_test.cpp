// Reading the program's recorded timeline to check the model the music is composed for.
#include <gtest/gtest.h>

#include "tools/compose/core/timeline_file.h"

namespace soundtrack_test {
namespace {

TEST(RecordedTimeline, PartStartsAreReadFromTheBeginOfEachStep) {
  const std::string text =
      R"({"step":2,"name":"opening picture","begin":{"frame":308,"time_s":4.4,"sync_ticks":0},"end":{"frame":2497,"sync_ticks":15617}})"
      "\n"
      R"({"step":3,"name":"title card 0","begin":{"frame":2497,"sync_ticks":15617},"end":{"frame":2930,"sync_ticks":18699}})"
      "\n"
      "not a step\n"
      R"({"step":16,"name":"PlayerStopClock","begin":{"frame":9000}})"
      "\n";
  const auto starts = compose::ReadStepStarts(text);
  ASSERT_EQ(starts.size(), 2u);  // the line without begin ticks is skipped
  EXPECT_EQ(starts.at(2), 0u);
  EXPECT_EQ(starts.at(3), 15617u);

  const auto parts = compose::CompareParts(compose::ModelShowTimeline(), starts);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[1].part, "card 0");
  EXPECT_LE(std::abs(parts[1].difference()), 24);
}

}  // namespace
}  // namespace soundtrack_test
