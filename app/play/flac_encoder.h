#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "app/play/sound_sink.h"

namespace app {

// A FLAC file written by ffmpeg, which reads the raw samples from a pipe. ffmpeg is started
// without a shell; the file name reaches it as one argument.
class FlacEncoder : public SoundSink {
 public:
  explicit FlacEncoder(std::uint32_t rate_hz) : rate_hz_(rate_hz) {}
  ~FlacEncoder() override;
  FlacEncoder(const FlacEncoder&) = delete;
  FlacEncoder& operator=(const FlacEncoder&) = delete;

  // False with `error` set when ffmpeg cannot be started.
  bool Start(const std::filesystem::path& path, std::string& error);

  std::uint32_t rate_hz() const override { return rate_hz_; }
  void Write(std::span<const machine::StereoSample> samples) override;
  bool Finish(std::string& error) override;

 private:
  std::uint32_t rate_hz_;
  std::filesystem::path path_;
  pid_t pid_ = -1;
  int pipe_fd_ = -1;
  bool broken_ = false;
};

}  // namespace app
