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

// A recorded part start moves that part and the moments inside it; the waits inside the part
// keep their spacing, and a part the recording lacks follows where the walk arrives.
TEST(RecordedTimeline, MovesEachRecordedPartAndTheMomentsInsideIt) {
  const compose::ShowTimeline model = compose::ModelShowTimeline();
  const std::uint32_t card1 = model.At("card 1").sync_ticks + 100;
  const compose::ShowTimeline recorded = compose::RecordedShowTimeline({{5, card1}});
  EXPECT_EQ(recorded.At("card 0").sync_ticks, model.At("card 0").sync_ticks);
  EXPECT_EQ(recorded.At("card 1").sync_ticks, card1);
  for (const char* block : {"card 1 block 1", "card 1 block 2", "card 1 block 3"}) {
    const std::int64_t moved =
        static_cast<std::int64_t>(recorded.At(block).sync_ticks) - model.At(block).sync_ticks;
    EXPECT_NEAR(static_cast<double>(moved), 100, 8) << block;  // within a frame of the move
  }
  EXPECT_GE(recorded.At("card 1 block 1").sync_ticks, card1 + 576);
  EXPECT_NEAR(static_cast<double>(recorded.At("plasma").sync_ticks),
              static_cast<double>(model.At("plasma").sync_ticks) + 100, 8);
}

}  // namespace
}  // namespace soundtrack_test
