#include "app/play/sound_sink.h"

#include <chrono>
#include <thread>

namespace app {

namespace {
constexpr double kQueueTargetSeconds = 0.15;
}  // namespace

bool WavSink::Open(const StagedFile& file, std::string& error) {
  target_ = file.target();
  if (writer_.Open(file.path(), rate_hz_, error)) return true;
  error = CannotWrite(target_, error);
  return false;
}

void WavSink::OpenStandardOutput() {
  target_ = "standard output";
  writer_.OpenStandardOutput(rate_hz_);
}

bool WavSink::Finish(std::string& error) {
  if (writer_.Close(error)) return true;
  error = CannotWrite(target_, error);
  return false;
}

bool DeviceSink::Write(std::span<const machine::StereoSample> samples) {
  device_->Queue(samples);
  while (device_->QueuedSeconds() > kQueueTargetSeconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool DeviceSink::Finish(std::string&) {
  device_->Drain();
  return true;
}

}  // namespace app
