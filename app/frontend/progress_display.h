#pragma once

#include <chrono>
#include <optional>
#include <ostream>

namespace app {

// Shows how far an offline render is: the show time done, the speed, and the time left. On a
// terminal one line rewritten in place a few times a second; elsewhere nothing until the end.
class ProgressDisplay {
 public:
  using Clock = std::chrono::steady_clock;

  // `end_seconds`: the show time at which the render is expected to end.
  ProgressDisplay(std::ostream& out, bool interactive, double start_seconds, double end_seconds);

  void Update(double show_seconds);
  // Final line: what was rendered, how fast.
  void Done(double show_seconds);

 private:
  void Print(double show_seconds, bool final_line);

  std::ostream& out_;
  bool interactive_;
  double start_seconds_;
  double end_seconds_;
  Clock::time_point started_;
  Clock::time_point last_print_;
};

}  // namespace app
