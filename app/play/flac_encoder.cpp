#include "app/play/flac_encoder.h"

#include <fmt/format.h>

#include <csignal>
#include <vector>

#include "app/common/output_error.h"

namespace app {

FlacEncoder::~FlacEncoder() {
  if (ffmpeg_) ffmpeg_->Finish();
}

bool FlacEncoder::Start(const StagedFile& file, std::string& error) {
  target_ = file.target();
  // The file: prefix keeps every name a local file (not an option, not a URL); the format is
  // named, as the temporary name may not end in .flac.
  std::string rate = std::to_string(rate_hz_);
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y",
                                   "-f",     "s16le",    "-ar",       rate,    "-ac",
                                   "2",      "-i",       "pipe:0",    "-c:a",  "flac"};
  if (!target_.has_extension()) {
    args.push_back("-f");
    args.push_back("flac");
  }
  args.push_back("file:" + file.path().string());
  try {
    ffmpeg_ = std::make_unique<ChildProcess>(args);
  } catch (const OutputError& failure) {
    error = fmt::format("{} for {}", failure.what(), target_.string());
    return false;
  }
  // A failing ffmpeg must show as an error, not end this process.
  std::signal(SIGPIPE, SIG_IGN);
  return true;
}

bool FlacEncoder::Write(std::span<const machine::StereoSample> samples) {
  bytes_.clear();
  bytes_.reserve(samples.size() * 4);
  for (const machine::StereoSample& s : samples) {
    for (std::int16_t v : {s.left, s.right}) {
      auto u = static_cast<std::uint16_t>(v);
      bytes_.push_back(static_cast<std::uint8_t>(u & 0xFF));
      bytes_.push_back(static_cast<std::uint8_t>(u >> 8));
    }
  }
  if (!broken_ && !ffmpeg_->Write(bytes_)) broken_ = true;
  return !broken_;
}

bool FlacEncoder::Finish(std::string& error) {
  int status = ffmpeg_ ? ffmpeg_->Finish() : -1;
  ffmpeg_.reset();
  if (broken_ || status != 0) {
    error = fmt::format("ffmpeg could not write {}", target_.string());
    return false;
  }
  return true;
}

}  // namespace app
