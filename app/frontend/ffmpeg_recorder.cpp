#include "app/frontend/ffmpeg_recorder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "app/common/output_error.h"
#include "app/frontend/encoder_commands.h"

namespace app {
namespace {

// Where the encoders' files go: beside the output, or in the temporary folder when the output
// is a device or a pipe (nothing is made in /dev).
std::filesystem::path ScratchBeside(const StagedFile& output) {
  if (!output.in_place()) return output.target();
  return std::filesystem::temp_directory_path() / "plonderijk";
}

StagedFile CheckedOutput(const std::filesystem::path& output, const VideoSettings& settings) {
  StagedFile file = StagedFile::CreateOrThrow(output);
  if (auto missing = MissingEncoders(settings)) throw OutputError(CannotWrite(output, *missing));
  return file;
}

const machine::Picoseconds kVgaFramePeriod =
    static_cast<machine::Picoseconds>(std::llround(1e12 / FrameRateConverter::kVgaFramesPerSecond));

machine::Picoseconds SoundLength(std::uint64_t samples) {
  return static_cast<machine::Picoseconds>(
      std::llround(static_cast<double>(samples) * 1e12 / kOutputRateHz));
}

}  // namespace

FfmpegRecorder::FfmpegRecorder(const std::filesystem::path& output, const VideoSettings& settings,
                               bool with_sound)
    : settings_(settings),
      with_sound_(with_sound),
      output_(CheckedOutput(output, settings)),
      video_file_(StagedFile::CreateOrThrow(ScratchBeside(output_), ".video.mkv")),
      rasterizer_(settings.raster),
      converter_(settings.fps, settings.fps_convert,
                 [this](const machine::Frame& picture) { Encode(picture); }),
      pixels_(VideoPixelsFor(settings, settings.raster.size)) {
  if (with_sound_) sound_file_ = StagedFile::CreateOrThrow(ScratchBeside(output_), ".sound.mka");
  std::string rate = settings.fps ? fmt::format("{}", *settings.fps) : kVgaFrameRate;
  encoder_ = std::make_unique<ChildProcess>(
      VideoEncoderCommand(settings, settings.raster.size, rate, video_file_.path()));
  // The sound is encoded beside the video, by a second ffmpeg reading its own pipe.
  if (with_sound_) {
    sound_encoder_ = std::make_unique<ChildProcess>(
        SoundEncoderCommand(settings, static_cast<int>(kOutputRateHz), sound_file_->path()));
  }
}

FfmpegRecorder::~FfmpegRecorder() {
  // The encoders end when their input closes; their files go with the StagedFile members.
  if (!finished_) {
    if (encoder_) encoder_->Finish();
    if (sound_encoder_) sound_encoder_->Finish();
  }
}

void FfmpegRecorder::EncoderStopped() {
  throw OutputError("ffmpeg stopped encoding " + output_.target().string());
}

void FfmpegRecorder::Encode(const machine::Frame& picture) {
  if (encoded_.empty() || picture.pixels != encoded_pixels_) {
    ToVideoPixels(picture, pixels_, encoded_);
    encoded_pixels_ = picture.pixels;
  }
  if (!encoder_->Write(encoded_)) EncoderStopped();
  ++video_frames_;
}

void FfmpegRecorder::OnFrame(const machine::Frame& frame) {
  if (picture_.pixels.empty() || frame.pixels != source_pixels_ || frame.width != source_width_) {
    rasterizer_.Draw(frame, picture_);
    source_pixels_ = frame.pixels;
    source_width_ = frame.width;
  }
  picture_.number = frame.number;
  picture_.time = frame.time;
  last_frame_time_ = frame.time;
  converter_.Push(picture_);
}

void FfmpegRecorder::WriteSound(std::span<const machine::StereoSample> samples) {
  if (!sound_encoder_->Write(
          std::span(reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size_bytes()))) {
    EncoderStopped();
  }
  sound_samples_ += samples.size();
}

void FfmpegRecorder::OnSound(std::span<const machine::StereoSample> samples) {
  if (!with_sound_ || samples.empty()) return;
  WriteSound(samples);
}

machine::Picoseconds FfmpegRecorder::VideoEnd() const {
  const machine::Picoseconds start = converter_.start().value_or(0);
  // The last VGA frame stays on screen until the sound ends, or for one VGA frame.
  machine::Picoseconds end =
      std::max(start + SoundLength(sound_samples_), last_frame_time_ + kVgaFramePeriod);
  if (hold_last_picture_) end += kFarewellHold;
  return end;
}

void FfmpegRecorder::Finish() {
  if (converter_.start()) {
    const machine::Picoseconds end = VideoEnd();
    if (with_sound_ && hold_last_picture_) {
      // Silence under the held picture, so that sound and picture end together.
      const auto samples = static_cast<std::uint64_t>(
          std::llround(static_cast<double>(end - *converter_.start()) * kOutputRateHz / 1e12));
      const std::vector<machine::StereoSample> silence(kOutputRateHz / 10);
      while (sound_samples_ < samples) {
        WriteSound(std::span(silence).first(static_cast<std::size_t>(
            std::min<std::uint64_t>(silence.size(), samples - sound_samples_))));
      }
    }
    converter_.Finish(end);
  }
  finished_ = true;
  int status = encoder_->Finish();
  if (sound_encoder_ && sound_encoder_->Finish() != 0 && sound_samples_ > 0) status = -1;
  if (video_frames_ == 0) return;  // the program ended before the VGA showed a frame
  if (status != 0) {
    throw OutputError("ffmpeg could not encode the video or sound for " +
                      output_.target().string());
  }
  std::optional<std::filesystem::path> sound;
  if (with_sound_ && sound_samples_ > 0) sound = sound_file_->path();
  status = RunToCompletion(MuxCommand(settings_, video_file_.path(), sound, output_.path()));
  video_file_.Discard();
  if (sound_file_) sound_file_->Discard();
  if (status != 0) throw OutputError("ffmpeg could not write " + output_.target().string());
  written_ = true;
}

void FfmpegRecorder::Commit() {
  if (!written_) return;
  if (auto committed = output_.Commit(); !committed) throw OutputError(committed.error());
}

}  // namespace app
