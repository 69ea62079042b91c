#include "app/frontend/live_show.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include <fmt/format.h>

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
  if (!waiting_.empty() && Seconds(waiting_.front().time) <= heard_seconds) PresentNext();
}

void LiveShow::PresentNext() {
  window_->Present(waiting_.front());
  spare_.push_back(std::move(waiting_.front()));
  waiting_.pop_front();
  if (paused_) ShowPausedTitle();
}

void LiveShow::ShowPausedTitle() {
  const machine::Frame& shown = window_->shown();
  window_->SetTitle(
      fmt::format("Plonderijk (paused at frame {}, {:.3f} s)", shown.number, Seconds(shown.time)));
}

void LiveShow::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (sound_) sound_->SetPaused(paused);
  if (paused) {
    paused_at_ = Clock::now();
    ShowPausedTitle();
  } else {
    // The listener's clock stood still meanwhile.
    origin_ += Clock::now() - paused_at_;
    window_->SetTitle("Plonderijk");
  }
}

void LiveShow::Screenshot(bool at_window_size) {
  const machine::Frame& shown = window_->shown();
  if (shown.pixels.empty()) {
    std::cerr << "plonderijk: no picture on screen yet for a screenshot\n";
    return;
  }
  std::error_code error;
  std::filesystem::path folder = std::filesystem::current_path(error);
  if (error) folder = ".";
  std::optional<PictureSize> size;
  if (at_window_size) size = window_->DrawnSize();
  screenshots_.Take(shown, folder, size);
}

void LiveShow::Command(WindowCommand command) {
  switch (command) {
    case WindowCommand::kPauseOrResume:
      SetPaused(!paused_);
      break;
    case WindowCommand::kStepFrame:
      SetPaused(true);
      ++steps_;
      break;
    case WindowCommand::kScreenshot:
    case WindowCommand::kWindowScreenshot:
      Screenshot(command == WindowCommand::kWindowScreenshot);
      break;
    case WindowCommand::kVolumeUp:
    case WindowCommand::kVolumeDown:
      if (command == WindowCommand::kVolumeUp) {
        volume_.Up();
      } else {
        volume_.Down();
      }
      std::cerr << "plonderijk: volume " << volume_.percent() << "%"
                << (sound_ ? "" : " (there is no sound device)") << "\n";
      break;
    case WindowCommand::kQuit:
      closed_ = true;
      break;
    case WindowCommand::kToggleFullscreen:
      break;  // the window's own
  }
}

void LiveShow::TakeWindowInput(std::vector<std::uint8_t>& scan_codes) {
  WindowInput events;
  window_->PollInput(events);
  scan_codes.insert(scan_codes.end(), events.scan_codes.begin(), events.scan_codes.end());
  for (WindowCommand command : events.commands) Command(command);
  if (events.closed) closed_ = true;
}

bool LiveShow::Stopped() const {
  return closed_ || (stop_flag_ != nullptr && stop_flag_->load(std::memory_order_relaxed));
}

LiveInput LiveShow::OnFrame(const machine::Frame& frame,
                            std::span<const machine::AudioBlock> sound) {
  if (sound_) {
    converted_.clear();
    resampler_->Convert(sound, converted_);
    volume_.Apply(converted_);
    sound_->Queue(converted_);
  }
  // Every frame waits its turn, the same picture as the one before too: a frame step shows
  // exactly the next frame, and a screenshot names the frame on screen.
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
  if (waiting_.size() > kMaxWaiting) {
    spare_.push_back(std::move(waiting_.front()));
    waiting_.pop_front();
  }

  LiveInput input;
  double newest = Seconds(frame.time);
  while (!Stopped()) {
    TakeWindowInput(input.scan_codes);
    if (Stopped()) break;
    if (paused_) {
      if (steps_ == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      // A step shows the next frame; when the machine has not made it yet, it goes on until
      // it has (and this is called again with it).
      if (waiting_.empty()) break;
      PresentNext();
      --steps_;
      continue;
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
  input.quit = closed_;
  return input;
}

void LiveShow::Finish(bool program_ended) {
  steps_ = 0;  // there are no more frames
  // Let the last sound play and the frames that belong to it be shown (half a second at most).
  // Then the show's last picture, the farewell on the text screen, stays in view for a moment
  // as the DOS prompt would, until a key for the PC is pressed. Paused, both wait.
  double newest = waiting_.empty() ? 0 : Seconds(waiting_.back().time);
  int playing_out_ms = 0;
  int held_ms = 0;
  while (!Stopped()) {
    std::vector<std::uint8_t> keys;
    TakeWindowInput(keys);
    if (paused_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    bool sound_left = sound_ && sound_->QueuedSeconds() > 0;
    if (playing_out_ms < 500 && (!waiting_.empty() || sound_left)) {
      PresentDue(HeardSeconds(newest));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      playing_out_ms += 2;
      continue;
    }
    // A make code (bit 7 clear; the prefixes E0h and E1h have it set) is a key pressed.
    bool key_pressed = std::ranges::any_of(keys, [](std::uint8_t code) { return code < 0x80; });
    if (!program_ended || key_pressed || held_ms >= kFarewellHoldMilliseconds) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    held_ms += 10;
  }
}

}  // namespace app
