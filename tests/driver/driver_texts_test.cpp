#include "show/driver/driver_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show/driver/driver_data.h"

namespace show {
namespace {

// Splits a DOS string into its lines; checks the CR LF before the "$" on the way.
std::vector<std::string> Lines(std::string_view text) {
  EXPECT_TRUE(text.ends_with("\r\n$"));
  text.remove_suffix(3);
  std::vector<std::string> lines;
  while (true) {
    std::size_t end = text.find("\r\n");
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 2);
  }
  return lines;
}

TEST(DriverTexts, BoxesHaveTheirLinesAndWidths) {
  struct Case {
    std::string_view text;
    std::vector<std::size_t> widths;
  };
  for (const Case& c : {Case{driver_texts::kBanner, {4, 54, 54, 54}},
                        Case{driver_texts::kNoCardBox, {4, 54, 54, 54, 54}},
                        Case{driver_texts::kMemoryBox, {4, 54, 58, 54}}}) {
    std::vector<std::string> lines = Lines(c.text);
    ASSERT_EQ(lines.size(), c.widths.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), c.widths[i]) << i;
    EXPECT_EQ(lines.front(), "\xC9\xCD\xC4\xFA");
    EXPECT_EQ(lines.back(), std::string(50, ' ') + "\xFA\xC4\xCD\xBC");
  }
}

TEST(DriverTexts, ExactLines) {
  std::vector<std::string> no_card = Lines(driver_texts::kNoCardBox);
  EXPECT_EQ(no_card[1], "\xB3 Quarnelvist Presenteert: Plonderijk, Zembrovaldine  ");
  EXPECT_EQ(no_card[2],
            "\xFA"
            "       Als je tenminste een gus zou hebben !        \xFA");
  EXPECT_EQ(no_card[3], "    Want dit is dus zo'n No Gus, No Demo - Demo :)   \xB3");
  std::vector<std::string> memory = Lines(driver_texts::kMemoryBox);
  EXPECT_EQ(memory[2], "\xFA    Als je tenminste 512k op je gus zou hebben !        \xFA");
  std::vector<std::string> banner = Lines(driver_texts::kBanner);
  EXPECT_EQ(banner[1], "\xB3 Quarnelvist Presenteert: Plonderijk, Zembrovaldine \xFA");
  EXPECT_EQ(banner[2], "\xFA = Hey! Een Gravis Ultieme Geluidskaart gevonden! = \xB3");
  EXPECT_EQ(Lines(driver_texts::kFarewell),
            std::vector<std::string>{"Getting Sick And Tired Of Feeling Sick And Tired"});
}

TEST(DriverTexts, DataSegmentHoldsTheTextsInOrder) {
  constexpr auto bytes = DriverData::Initialised();
  auto at = [&](std::uint16_t offset, std::string_view text) {
    return std::string(bytes.begin() + offset, bytes.begin() + offset + text.size()) ==
           std::string(text);
  };
  EXPECT_EQ(DriverData::kFarewellOffset, 0);
  EXPECT_TRUE(at(DriverData::kFarewellOffset, driver_texts::kFarewell));
  EXPECT_TRUE(at(DriverData::kBannerOffset, driver_texts::kBanner));
  EXPECT_TRUE(at(DriverData::kNoCardBoxOffset, driver_texts::kNoCardBox));
  EXPECT_TRUE(at(DriverData::kMemoryBoxOffset, driver_texts::kMemoryBox));
  EXPECT_TRUE(at(DriverData::kModuleFileNameOffset, std::string_view("zmr-plon.dat\0", 13)));
  EXPECT_EQ(bytes.size(), DriverData::kModuleFileNameOffset + 13u);
}

}  // namespace
}  // namespace show
