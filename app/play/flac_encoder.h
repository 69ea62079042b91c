#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "app/common/child_process.h"
#include "app/common/staged_file.h"
#include "app/play/sound_sink.h"

namespace app {

// A FLAC file written by ffmpeg, which reads the raw samples from a pipe. ffmpeg is started
// without a shell, in a process group of its own; the file name reaches it as one argument.
class FlacEncoder : public SoundSink {
 public:
  explicit FlacEncoder(std::uint32_t rate_hz) : rate_hz_(rate_hz) {}
  ~FlacEncoder() override;
  FlacEncoder(const FlacEncoder&) = delete;
  FlacEncoder& operator=(const FlacEncoder&) = delete;

  // Starts ffmpeg writing where `file` says (named as its target in messages); false with
  // `error` set when it cannot be started.
  bool Start(const StagedFile& file, std::string& error);

  std::uint32_t rate_hz() const override { return rate_hz_; }
  bool Write(std::span<const machine::StereoSample> samples) override;
  bool Finish(std::string& error) override;

 private:
  std::uint32_t rate_hz_;
  std::filesystem::path target_;
  std::unique_ptr<ChildProcess> ffmpeg_;
  std::vector<std::uint8_t> bytes_;
  bool broken_ = false;
};

}  // namespace app
