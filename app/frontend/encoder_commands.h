#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/frontend/video_frame.h"
#include "app/frontend/video_settings.h"

namespace app {

// The ffmpeg command lines of a recording: two encoders that read raw frames and raw sound from
// their standard input, each into a Matroska file of its own, and a last run that copies both
// streams into the container the output's name asks for.

// The pixels the video encoder reads for frames of `size`.
VideoPixels VideoPixelsFor(const VideoSettings& settings, PictureSize size);

// Frames of `size` at `rate` (frames per second, as ffmpeg reads it: "60" or "25175000/359200").
std::vector<std::string> VideoEncoderCommand(const VideoSettings& settings, PictureSize size,
                                             const std::string& rate,
                                             const std::filesystem::path& file);
// Stereo 16-bit samples at `rate_hz`.
std::vector<std::string> SoundEncoderCommand(const VideoSettings& settings, int rate_hz,
                                             const std::filesystem::path& file);
std::vector<std::string> MuxCommand(const VideoSettings& settings,
                                    const std::filesystem::path& video,
                                    const std::optional<std::filesystem::path>& sound,
                                    const std::filesystem::path& output);

// The encoders the settings need that the installed ffmpeg lacks ("this ffmpeg has no
// libvpx-vp9 encoder"); nothing when it has them all (or cannot be asked: then the encoders
// themselves will say).
std::optional<std::string> MissingEncoders(const VideoSettings& settings);

}  // namespace app
