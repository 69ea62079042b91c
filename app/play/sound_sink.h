#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "app/audio/sdl_audio_output.h"
#include "app/audio/wav_writer.h"
#include "app/common/staged_file.h"
#include "machine/audio.h"

namespace app {

// Where the played sound goes, at the sink's own rate.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  virtual std::uint32_t rate_hz() const = 0;
  // Whether the sink takes the sound at the pace it is heard (a file takes it at once).
  virtual bool Paced() const { return false; }
  // False when the sound could not be written (a full disk, an encoder that stopped); Finish
  // then says why.
  virtual bool Write(std::span<const machine::StereoSample> samples) = 0;
  // The end of the sound; false with `error` set when it could not be completed.
  virtual bool Finish(std::string& error) = 0;
};

// A WAV file, written where `file` says and named as its target in messages.
class WavSink : public SoundSink {
 public:
  explicit WavSink(std::uint32_t rate_hz) : rate_hz_(rate_hz) {}
  bool Open(const StagedFile& file, std::string& error);
  // Standard output: a file's header is completed at the end, a pipe's says "streaming".
  void OpenStandardOutput();
  std::uint32_t rate_hz() const override { return rate_hz_; }
  bool Write(std::span<const machine::StereoSample> samples) override {
    return writer_.Write(samples);
  }
  bool Finish(std::string& error) override;

 private:
  std::uint32_t rate_hz_;
  std::filesystem::path target_;
  WavWriter writer_;
};

// The sound device, in real time: Write waits while more than a short stretch is queued, so
// the machine runs at the pace of the listener.
class DeviceSink : public SoundSink {
 public:
  explicit DeviceSink(std::unique_ptr<SdlAudioOutput> device) : device_(std::move(device)) {}
  std::uint32_t rate_hz() const override { return device_->rate_hz(); }
  bool Paced() const override { return true; }
  bool Write(std::span<const machine::StereoSample> samples) override;
  bool Finish(std::string& error) override;
  // Seconds of sound written and not yet heard.
  double LatencySeconds() const { return device_->QueuedSeconds(); }

 private:
  std::unique_ptr<SdlAudioOutput> device_;
};

}  // namespace app
