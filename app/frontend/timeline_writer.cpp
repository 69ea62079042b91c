#include "app/frontend/timeline_writer.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "app/common/output_error.h"
#include "app/common/staged_file.h"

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

TimelineWriter::TimelineWriter(std::ostream& out, std::filesystem::path name,
                               std::function<ShowMoment()> now)
    : out_(out), name_(std::move(name)), now_(std::move(now)) {}

void TimelineWriter::OnStepBegin(const show::ShowStep&) {
  begin_ = now_();
}

void TimelineWriter::OnStepEnd(const show::ShowStep& step) {
  out_ << fmt::format(R"({{"step":{},"name":{},"begin":{},"end":{}}})", step.number,
                      JsonString(step.name), MomentJson(begin_), MomentJson(now_()))
       << '\n'
       << std::flush;
  if (!out_) throw OutputError(CannotWrite(name_, std::strerror(errno)));
}

}  // namespace app
