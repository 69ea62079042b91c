#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "app/audio/sdl_audio_output.h"
#include "app/audio/wav_writer.h"
#include "machine/audio.h"

namespace app {

// Where the played sound goes, at the sink's own rate.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  virtual std::uint32_t rate_hz() const = 0;
  virtual void Write(std::span<const machine::StereoSample> samples) = 0;
  // The end of the sound; false with `error` set when it could not be completed.
  virtual bool Finish(std::string& error) = 0;
};

// A WAV file.
class WavSink : public SoundSink {
 public:
  explicit WavSink(std::uint32_t rate_hz) : rate_hz_(rate_hz) {}
  bool Open(const std::filesystem::path& path, std::string& error) {
    return writer_.Open(path, rate_hz_, error);
  }
  std::uint32_t rate_hz() const override { return rate_hz_; }
  void Write(std::span<const machine::StereoSample> samples) override { writer_.Write(samples); }
  bool Finish(std::string& error) override { return writer_.Close(error); }

 private:
  std::uint32_t rate_hz_;
  WavWriter writer_;
};

// The sound device, in real time: Write waits while more than a short stretch is queued, so
// the machine runs at the pace of the listener.
class DeviceSink : public SoundSink {
 public:
  explicit DeviceSink(std::unique_ptr<SdlAudioOutput> device) : device_(std::move(device)) {}
  std::uint32_t rate_hz() const override { return device_->rate_hz(); }
  void Write(std::span<const machine::StereoSample> samples) override;
  bool Finish(std::string& error) override;
  // Seconds of sound written and not yet heard.
  double LatencySeconds() const { return device_->QueuedSeconds(); }

 private:
  std::unique_ptr<SdlAudioOutput> device_;
};

}  // namespace app
