#include "app/play/play_report.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace app {

namespace {

// The song name as printable text: the 20 bytes up to the first zero, control bytes shown as
// spaces.
std::string SongName(const show::PlayerData& data) {
  std::string name;
  for (std::uint8_t c : data.SongName) {
    if (c == 0) break;
    name.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : ' ');
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

PlayReport::PlayReport(std::uint32_t rate_hz, bool live, bool quiet, std::FILE* text)
    : rate_hz_(rate_hz),
      live_(live),
      show_status_(!quiet && isatty(STDERR_FILENO)),
      quiet_(quiet),
      text_(text) {}

bool PlayReport::OpenRowsFile(const std::filesystem::path& path, std::string& error) {
  auto opened = TextOutputFile::Open(path);
  if (!opened) {
    error = opened.error();
    return false;
  }
  rows_ = std::move(*opened);
  return true;
}

bool PlayReport::CloseRowsFile(std::string& error) {
  if (!rows_) return true;
  auto closed = rows_->Close();
  if (!closed) error = closed.error();
  return closed.has_value();
}

bool PlayReport::CommitRowsFile(std::string& error) {
  if (!rows_) return true;
  auto committed = rows_->Commit();
  if (!committed) error = committed.error();
  return committed.has_value();
}

void PlayReport::OnLoaded(const show::PlayerData& data) {
  song_length_ = data.SongLength;
  if (quiet_) return;
  std::string name = SongName(data);
  int samples = 0;
  for (int i = 0; i < data.SampleCount && i < show::kSampleRecordCount; ++i) {
    samples += data.SampleRecords[i].Length > 0 ? 1 : 0;
  }
  // The 8-bit PatternCount reads 0 for 256 patterns; the tracks say how many there are.
  int patterns = data.ChannelCount != 0 ? data.TrackCount / data.ChannelCount : data.PatternCount;
  fmt::print(text_, "{}  ({} channels, {} positions, {} patterns, {} samples){}\n",
             name.empty() ? "(no name)" : "\"" + name + "\"", data.ChannelCount, data.SongLength,
             patterns, samples, live_ ? "  Ctrl+C stops" : "");
  std::fflush(text_);
}

void PlayReport::OnRow(const PlayedRow& row) {
  if (rows_) rows_->stream() << row.sample << ' ' << row.order << ' ' << row.row << '\n';
  if (!show_status_) return;
  auto now = std::chrono::steady_clock::now();
  if (status_shown_ && now - last_status_ < std::chrono::milliseconds(live_ ? 20 : 200)) return;
  last_status_ = now;
  status_shown_ = true;
  fmt::print(stderr, "\r  {}  position {:3}/{}  pattern {:3}  row {:2} ", Time(row.sample),
             row.order, song_length_, row.pattern, row.row);
  std::fflush(stderr);
}

void PlayReport::Finish(const SessionResult& result) {
  if (status_shown_) fmt::print(stderr, "\r{:60}\r", "");
  if (!quiet_ && result.ok) {
    fmt::print(text_, "{} ({})\n", result.end_reason, Time(result.samples));
  }
}

std::string PlayReport::Time(std::uint64_t sample) const {
  std::uint64_t tenths = sample * 10 / rate_hz_;
  return fmt::format("{}:{:02}.{}", tenths / 600, tenths / 10 % 60, tenths % 10);
}

}  // namespace app
