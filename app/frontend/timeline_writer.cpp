#include "app/frontend/timeline_writer.h"

#include <fmt/format.h>

namespace app {
namespace {

std::string MomentJson(const ShowMoment& moment) {
  return fmt::format(R"({{"frame":{},"time_s":{:.6f},"time_ps":{},"sync_ticks":{}}})", moment.frame,
                     static_cast<double>(moment.time) / 1e12, moment.time, moment.sync_ticks);
}

// Step names are plain words; quotes and backslashes are escaped all the same.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

TimelineWriter::TimelineWriter(std::ostream& out, std::function<ShowMoment()> now)
    : out_(out), now_(std::move(now)) {}

void TimelineWriter::OnStepBegin(const show::ShowStep&) {
  begin_ = now_();
}

void TimelineWriter::OnStepEnd(const show::ShowStep& step) {
  out_ << fmt::format(R"({{"step":{},"name":{},"begin":{},"end":{}}})", step.number,
                      JsonString(step.name), MomentJson(begin_), MomentJson(now_()))
       << '\n'
       << std::flush;
}

}  // namespace app
