#include "app/headless_runner/frame_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

struct Accepted {
  const char* text;
  std::vector<std::uint64_t> in, out;
  std::uint64_t last;
};

TEST(FrameSelection, AcceptsNumbersRangesAndSteps) {
  const Accepted cases[] = {
      {"70", {70}, {0, 69, 71}, 70},
      {"0,10,100-120", {0, 10, 100, 110, 120}, {1, 99, 121}, 120},
      {"200-600/50", {200, 250, 600}, {199, 201, 650}, 600},
      {"5-12/5", {5, 10}, {12, 15}, 10},
  };
  for (const Accepted& c : cases) {
    auto selection = FrameSelection::Parse(c.text);
    ASSERT_TRUE(selection.has_value()) << c.text << ": " << selection.error();
    for (std::uint64_t frame : c.in)
      EXPECT_TRUE(selection->Contains(frame)) << c.text << " " << frame;
    for (std::uint64_t frame : c.out)
      EXPECT_FALSE(selection->Contains(frame)) << c.text << " " << frame;
    EXPECT_EQ(selection->Last(), c.last) << c.text;
  }
}

TEST(FrameSelection, RefusesWhatIsNotAFrameList) {
  for (const char* text :
       {"", ",", "1,", "a", "-5", "5-", "10-5", "0-100/0", "7/2", "1 2", "99999999999999999999"}) {
    auto selection = FrameSelection::Parse(text);
    EXPECT_FALSE(selection.has_value()) << "\"" << text << "\"";
    if (!selection) {
      EXPECT_FALSE(selection.error().empty());
    }
  }
}

TEST(FrameSelection, EveryStepUpToAnEnd) {
  FrameSelection every = FrameSelection::Every(70, 141);
  EXPECT_TRUE(every.Contains(0));
  EXPECT_TRUE(every.Contains(140));
  EXPECT_FALSE(every.Contains(210));
  EXPECT_EQ(every.Last(), 140u);
}

}  // namespace
}  // namespace app
