#include "app/frontend/progress_display.h"

#include <algorithm>

#include <fmt/format.h>

namespace app {
namespace {

std::string MinutesSeconds(double seconds) {
  int whole = static_cast<int>(std::max(0.0, seconds) + 0.5);
  return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

// Wall time before the speed of a render is worth showing.
constexpr double kMeasuredSeconds = 0.25;

}  // namespace

ProgressDisplay::ProgressDisplay(std::ostream& out, bool interactive, double start_seconds,
                                 double end_seconds)
    : out_(out),
      interactive_(interactive),
      start_seconds_(start_seconds),
      end_seconds_(end_seconds),
      started_(Clock::now()) {}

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

void ProgressDisplay::ClearLine() {
  if (!interactive_ || !line_shown_) return;
  out_ << "\r\x1b[2K" << std::flush;
  line_shown_ = false;
}

void ProgressDisplay::TextWritten(std::string_view text) {
  if (!text.empty()) mid_line_ = text.back() != '\n';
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
    line = fmt::format("Show time {} of about {}", MinutesSeconds(show_seconds),
                       MinutesSeconds(std::max(end_seconds_, show_seconds)));
    // The speed means something after a moment; the estimate of the end can be short of the
    // truth, and the show then is nearly over.
    if (wall >= kMeasuredSeconds && speed > 0) {
      double left = std::max(0.0, end_seconds_ - show_seconds);
      line += fmt::format("  {:.0f}x real time  {} left", speed, MinutesSeconds(left / speed));
    }
  }
  if (interactive_) out_ << (mid_line_ ? "\n" : "\r\x1b[2K");
  mid_line_ = false;
  out_ << line;
  if (final_line || !interactive_) out_ << '\n';
  line_shown_ = interactive_ && !final_line;
  out_ << std::flush;
}

}  // namespace app
