#pragma once

#include <filesystem>

#include "app/frontend/media_output.h"

namespace app {

// --frames: every VGA frame as a PNG at the size the VGA delivers it (640 × 400, or 720 × 400
// in text mode; a monitor shows either at 4:3), named by its frame number: frame-000123.png.
class PngFramesOutput : public MediaOutput {
 public:
  // Creates the folder when it does not exist; throws OutputError when it cannot.
  explicit PngFramesOutput(std::filesystem::path folder);

  void OnFrame(const machine::Frame& frame) override;
  void OnSound(std::span<const machine::StereoSample>) override {}
  void Finish() override {}

  static std::string FileName(std::uint64_t frame_number);

 private:
  std::filesystem::path folder_;
};

}  // namespace app
