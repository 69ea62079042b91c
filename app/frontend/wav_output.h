#pragma once

#include <filesystem>

#include "app/audio/wav_writer.h"
#include "app/frontend/media_output.h"

namespace app {

// --wav: the card's sound as a 16-bit stereo WAV file at kOutputRateHz.
class WavOutput : public MediaOutput {
 public:
  // Throws OutputError when the file cannot be created.
  explicit WavOutput(const std::filesystem::path& path);

  void OnFrame(const machine::Frame&) override {}
  void OnSound(std::span<const machine::StereoSample> samples) override { writer_.Write(samples); }
  void Finish() override;

 private:
  WavWriter writer_;
};

}  // namespace app
