#include "app/frontend/progress_display.h"

#include <algorithm>

#include <fmt/format.h>

namespace app {
namespace {

std::string MinutesSeconds(double seconds) {
  int whole = static_cast<int>(std::max(0.0, seconds) + 0.5);
  return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

}  // namespace

ProgressDisplay::ProgressDisplay(std::ostream& out, bool interactive, double start_seconds,
                                 double end_seconds)
    : out_(out),
      interactive_(interactive),
      start_seconds_(start_seconds),
      end_seconds_(end_seconds),
      started_(Clock::now()),
      last_print_(started_) {}

void ProgressDisplay::Update(double show_seconds) {
  if (!interactive_) return;
  Clock::time_point now = Clock::now();
  if (now - last_print_ < std::chrono::milliseconds(250)) return;
  last_print_ = now;
  Print(show_seconds, false);
}

void ProgressDisplay::Done(double show_seconds) {
  Print(show_seconds, true);
}

void ProgressDisplay::Print(double show_seconds, bool final_line) {
  double wall = std::chrono::duration<double>(Clock::now() - started_).count();
  double done = std::max(0.0, show_seconds - start_seconds_);
  double speed = wall > 0 ? done / wall : 0;
  std::string line;
  if (final_line) {
    line = fmt::format("Rendered {} of show time in {:.1f} s ({:.0f}x real time)",
                       MinutesSeconds(done), wall, speed);
  } else {
    // The estimate of the end can be short of the truth; the show then is nearly over.
    double left = std::max(0.0, end_seconds_ - show_seconds);
    std::string eta = speed > 0 ? MinutesSeconds(left / speed) : std::string("?");
    line = fmt::format("Show time {} of about {}  {:.0f}x real time  {} left",
                       MinutesSeconds(show_seconds),
                       MinutesSeconds(std::max(end_seconds_, show_seconds)), speed, eta);
  }
  if (interactive_) out_ << "\r\x1b[2K";
  out_ << line;
  if (final_line || !interactive_) out_ << '\n';
  out_ << std::flush;
}

}  // namespace app
