#include "app/play/sound_sink.h"

#include <chrono>
#include <thread>

namespace app {

namespace {
constexpr double kQueueTargetSeconds = 0.15;
}  // namespace

void DeviceSink::Write(std::span<const machine::StereoSample> samples) {
  device_->Queue(samples);
  while (device_->QueuedSeconds() > kQueueTargetSeconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool DeviceSink::Finish(std::string&) {
  device_->Drain();
  return true;
}

}  // namespace app
