#include "app/frontend/live_show.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <thread>

namespace app {
namespace {

double Seconds(machine::Picoseconds time) {
  return static_cast<double>(time) / 1e12;
}

// Frames waiting for their moment; more than this means the display cannot keep up.
constexpr std::size_t kMaxWaiting = 16;

// Sound libraries print their own lines while they look for a device; the one line that
// matters is ours.
template <typename Call>
auto WithStderrSilenced(Call call) {
  std::fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  auto result = call();
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (null >= 0) close(null);
  return result;
}

}  // namespace

std::unique_ptr<LiveShow> LiveShow::Open(std::string& error) {
  std::unique_ptr<LiveWindow> window = LiveWindow::Open(error);
  if (!window) return nullptr;
  std::string sound_error;
  std::unique_ptr<SdlAudioOutput> sound =
      WithStderrSilenced([&] { return SdlAudioOutput::Open(sound_error); });
  if (!sound) {
    std::cerr << "plonderijk: " << sound_error << "; the show runs silent\n";
  }
  return std::unique_ptr<LiveShow>(new LiveShow(std::move(window), std::move(sound)));
}

LiveShow::LiveShow(std::unique_ptr<LiveWindow> window, std::unique_ptr<SdlAudioOutput> sound)
    : window_(std::move(window)), sound_(std::move(sound)) {
  if (sound_) resampler_ = std::make_unique<Resampler>(sound_->rate_hz());
}

double LiveShow::HeardSeconds(double newest_seconds) {
  Clock::time_point now = Clock::now();
  if (sound_) {
    // The device takes its sound in chunks, so what is queued drops in steps. Between steps
    // the wall clock carries the listener on; a step that disagrees by more than a chunk
    // sets the clock afresh, smaller differences are folded in gently.
    double device = newest_seconds - sound_->QueuedSeconds();
    double predicted = origin_seconds_ + std::chrono::duration<double>(now - origin_).count();
    double heard = predicted + (device - predicted) / 8;
    if (!anchored_ || std::abs(device - predicted) > 0.05) heard = device;
    anchored_ = true;
    origin_ = now;
    origin_seconds_ = heard;
    return heard;
  }
  double heard = origin_seconds_ + std::chrono::duration<double>(now - origin_).count();
  // First frame, or the machine fell far behind (a stall): start the clock afresh.
  if (!anchored_ || newest_seconds - heard < -0.25) {
    anchored_ = true;
    origin_ = now;
    origin_seconds_ = newest_seconds - kLeadSeconds;
    heard = origin_seconds_;
  }
  return heard;
}

void LiveShow::PresentDue(double heard_seconds) {
  while (waiting_.size() > 1 && Seconds(waiting_[1].time) <= heard_seconds) {
    spare_.push_back(std::move(waiting_.front()));
    waiting_.pop_front();
  }
  if (!waiting_.empty() && Seconds(waiting_.front().time) <= heard_seconds) {
    window_->Present(waiting_.front());
    spare_.push_back(std::move(waiting_.front()));
    waiting_.pop_front();
  }
}

LiveInput LiveShow::OnFrame(const machine::Frame& frame,
                            std::span<const machine::AudioBlock> sound) {
  if (sound_) {
    converted_.clear();
    resampler_->Convert(sound, converted_);
    sound_->Queue(converted_);
  }
  // A frame equal to the one before it changes nothing on screen: only its sound counts.
  const machine::Frame& latest = waiting_.empty() ? window_->shown() : waiting_.back();
  bool same =
      frame.width == latest.width && frame.height == latest.height && frame.pixels == latest.pixels;
  if (!same) {
    machine::Frame copy;
    if (!spare_.empty()) {
      copy = std::move(spare_.back());
      spare_.pop_back();
    }
    copy.width = frame.width;
    copy.height = frame.height;
    copy.pixels.assign(frame.pixels.begin(), frame.pixels.end());
    copy.number = frame.number;
    copy.time = frame.time;
    waiting_.push_back(std::move(copy));
    if (waiting_.size() > kMaxWaiting) waiting_.pop_front();
  }

  LiveInput input;
  double newest = Seconds(frame.time);
  while (true) {
    window_->PollInput(input);
    if (input.quit) {
      closed_ = true;
      break;
    }
    double heard = HeardSeconds(newest);
    PresentDue(heard);
    double ahead = newest - heard;
    if (ahead <= kLeadSeconds) break;
    // Sleep until the machine may go on or the next frame is due, whichever comes first.
    double wait = ahead - kLeadSeconds;
    if (!waiting_.empty()) wait = std::min(wait, Seconds(waiting_.front().time) - heard);
    std::this_thread::sleep_for(std::chrono::duration<double>(std::clamp(wait, 0.0005, 0.015)));
  }
  return input;
}

void LiveShow::Finish(bool program_ended) {
  if (closed_) return;
  // Let the last sound play and the frames that belong to it be shown (half a second at most).
  double newest = waiting_.empty() ? 0 : Seconds(waiting_.back().time);
  for (int i = 0; i < 250; ++i) {
    bool sound_left = sound_ && sound_->QueuedSeconds() > 0;
    if (waiting_.empty() && !sound_left) break;
    PresentDue(HeardSeconds(newest));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The show ends on the text screen with its farewell: leave it in view for a moment, as the
  // DOS prompt would, unless the window is closed or Escape pressed.
  for (int i = 0; program_ended && i < kFarewellHoldMilliseconds / 10; ++i) {
    LiveInput input;
    window_->PollInput(input);
    if (input.quit || !input.scan_codes.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace app
