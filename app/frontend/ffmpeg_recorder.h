#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/common/child_process.h"
#include "app/common/staged_file.h"
#include "app/frontend/frame_raster.h"
#include "app/frontend/frame_rate_converter.h"
#include "app/frontend/media_output.h"
#include "app/frontend/video_frame.h"
#include "app/frontend/video_settings.h"

namespace app {

// Records a video through ffmpeg: each VGA frame is drawn into the video's raster, turned into
// the video's frame rate and the encoder's pixels, and goes raw through a pipe into the video
// encoder; the sound goes through another pipe into the sound encoder, each into a hidden file
// beside the output. At the end a short ffmpeg run puts the two streams together, into a
// temporary file that Commit puts in place. The finished file appears only when all of it
// succeeds.
class FfmpegRecorder : public MediaOutput {
 public:
  // Throws OutputError when the files cannot be made beside `output`, ffmpeg lacks an encoder
  // the settings need, or ffmpeg cannot start.
  FfmpegRecorder(const std::filesystem::path& output, const VideoSettings& settings,
                 bool with_sound);
  ~FfmpegRecorder() override;

  // Both throw OutputError once an encoder has stopped taking input.
  void OnFrame(const machine::Frame& frame) override;
  void OnSound(std::span<const machine::StereoSample> samples) override;
  // The farewell stays on screen at the end, in silence.
  void OnProgramEnd() override { hold_last_picture_ = true; }
  void Finish() override;
  void Commit() override;
  // Whether Finish made the file (not when the run ended before the first frame).
  bool Written() const { return written_; }

  // The VGA's frame rate in its 256-colour modes: 25.175 MHz / (800 × 449).
  static constexpr const char* kVgaFrameRate = "25175000/359200";
  // How long a video that runs to the program's end keeps its last picture, as the window does.
  static constexpr machine::Picoseconds kFarewellHold = 2 * machine::kPicosecondsPerSecond;

 private:
  void Encode(const machine::Frame& picture);
  void WriteSound(std::span<const machine::StereoSample> samples);
  // Where the video ends: the sound's end or the last frame's, and the hold after it.
  machine::Picoseconds VideoEnd() const;
  [[noreturn]] void EncoderStopped();

  VideoSettings settings_;
  bool with_sound_;
  StagedFile output_;
  StagedFile video_file_;  // the encoders' files, never put in place
  std::optional<StagedFile> sound_file_;
  std::unique_ptr<ChildProcess> encoder_;
  std::unique_ptr<ChildProcess> sound_encoder_;
  bool finished_ = false;
  bool written_ = false;
  bool hold_last_picture_ = false;

  FrameRasterizer rasterizer_;
  FrameRateConverter converter_;
  VideoPixels pixels_;
  // The last VGA frame's pixels and that frame in the video's raster: a still picture is drawn
  // and converted once.
  std::vector<std::uint32_t> source_pixels_;
  int source_width_ = 0;
  machine::Frame picture_;
  std::vector<std::uint32_t> encoded_pixels_;  // the picture `encoded_` was made from
  std::vector<std::uint8_t> encoded_;
  std::uint64_t video_frames_ = 0;
  machine::Picoseconds last_frame_time_ = 0;
  std::uint64_t sound_samples_ = 0;
};

}  // namespace app
