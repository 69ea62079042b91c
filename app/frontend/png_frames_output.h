#pragma once

#include <filesystem>

#include "app/common/staged_folder.h"
#include "app/frontend/frame_raster.h"
#include "app/frontend/media_output.h"

namespace app {

// --frames: every VGA frame as a PNG, drawn into one raster (by default 640 × 400 for every
// frame; the window's S screenshot draws the same), named by its frame number:
// frame-000123.png.
// The frames gather in a temporary folder beside the target; Commit moves them in (making the
// folder when it does not exist), so a failed run leaves the folder as it was.
class PngFramesOutput : public MediaOutput {
 public:
  // Throws OutputError when the temporary folder cannot be made beside `folder` (its parent
  // does not exist or cannot be written) or `folder` is not a folder.
  PngFramesOutput(const std::filesystem::path& folder, Raster raster);

  void OnFrame(const machine::Frame& frame) override;
  void OnSound(std::span<const machine::StereoSample>) override {}
  void Finish() override {}
  void Commit() override;

  static std::string FileName(std::uint64_t frame_number);

 private:
  std::filesystem::path target_;
  StagedFolder folder_;
  FrameRasterizer rasterizer_;
  machine::Frame picture_;
};

}  // namespace app
