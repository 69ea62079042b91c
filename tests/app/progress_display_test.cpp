#include "app/frontend/progress_display.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace app {
namespace {

constexpr const char* kErase = "\r\x1b[2K";

// Text for the same terminal (the show's farewell) never runs into the progress line: the
// line is erased before it, and drawn again after it, on a line of its own.
TEST(ProgressDisplay, OtherTextGetsALineOfItsOwn) {
  struct Case {
    const char* what;
    std::string text;
    std::string between;  // what separates the text from the next progress line
  };
  for (const Case& c :
       {Case{"a whole line", "Farewell\r\n", kErase}, Case{"a line not ended", "C:\\>", "\n"}}) {
    std::ostringstream terminal;
    ProgressDisplay progress(terminal, true, 0, 200);
    progress.Update(100);
    std::string line = terminal.str();
    ASSERT_TRUE(line.starts_with(std::string(kErase) + "Show time 1:40 of about 3:20")) << line;
    progress.ClearLine();
    terminal << c.text;
    progress.TextWritten(c.text);
    progress.Done(200);
    std::string expected_start = line + kErase + c.text + c.between + "Rendered 3:20";
    EXPECT_TRUE(terminal.str().starts_with(expected_start)) << c.what << ": " << terminal.str();
    EXPECT_TRUE(terminal.str().ends_with("real time)\n")) << c.what;
  }
}

// With no line shown (nothing drawn yet, or not a terminal) there is nothing to erase.
TEST(ProgressDisplay, NothingToEraseWithoutALine) {
  for (bool interactive : {false, true}) {
    std::ostringstream out;
    ProgressDisplay progress(out, interactive, 0, 200);
    progress.ClearLine();
    EXPECT_EQ(out.str(), "") << interactive;
    progress.Done(10);
    progress.ClearLine();
    EXPECT_TRUE(out.str().ends_with("real time)\n")) << interactive << out.str();
  }
}

}  // namespace
}  // namespace app
