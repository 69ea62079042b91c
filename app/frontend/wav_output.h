#pragma once

#include <filesystem>

#include "app/audio/wav_writer.h"
#include "app/common/staged_file.h"
#include "app/frontend/media_output.h"

namespace app {

// --wav: the card's sound as a 16-bit stereo WAV file at kOutputRateHz, written under a
// temporary name and put in place by Commit.
class WavOutput : public MediaOutput {
 public:
  // Throws OutputError when the file cannot be created.
  explicit WavOutput(const std::filesystem::path& path);

  void OnFrame(const machine::Frame&) override {}
  bool TakesPixels() const override { return false; }
  // Throws OutputError when the sound cannot be written.
  void OnSound(std::span<const machine::StereoSample> samples) override;
  void Finish() override;
  void Commit() override;

 private:
  StagedFile file_;
  WavWriter writer_;
};

}  // namespace app
