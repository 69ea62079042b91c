#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string_view>

namespace app {

// Shows how far an offline render is: the show time done, the speed, and the time left. On a
// terminal one line rewritten in place a few times a second; elsewhere nothing until the end.
// Other text for the same terminal (the show's DOS text) goes between ClearLine and
// TextWritten, so that it starts at the left and the line comes back below it.
class ProgressDisplay {
 public:
  using Clock = std::chrono::steady_clock;

  // `end_seconds`: the show time at which the render is expected to end.
  ProgressDisplay(std::ostream& out, bool interactive, double start_seconds, double end_seconds);

  void Update(double show_seconds);
  // Final line: what was rendered, how fast.
  void Done(double show_seconds);

  // Before other text goes to the terminal: the line in progress is erased.
  void ClearLine();
  // After it: where the text left the cursor (a text not ending its line gets the next line
  // to itself).
  void TextWritten(std::string_view text);

 private:
  void Print(double show_seconds, bool final_line);

  std::ostream& out_;
  bool interactive_;
  double start_seconds_;
  double end_seconds_;
  Clock::time_point started_;
  Clock::time_point last_print_{};  // the first update draws at once
  bool line_shown_ = false;
  bool mid_line_ = false;  // other text left the cursor after its own characters
};

}  // namespace app
