#include "app/frontend/show_runner.h"

#include <algorithm>

#include "machine/stop.h"

namespace app {
namespace {

double Seconds(machine::Picoseconds time) {
  return static_cast<double>(time) / 1e12;
}

// Enough for the VGA to begin one more frame (70 per second).
constexpr machine::Picoseconds kAfterExit = machine::kPicosecondsPerSecond / 60;

// How long --escape-at holds the key down: a brisk press. A program that polls port 60h
// every few frames (the credits read it every second frame) must find the make code there.
constexpr machine::Picoseconds kEscapeHeld = machine::kPicosecondsPerSecond / 10;

}  // namespace

ShowRunner::ShowRunner(machine::Machine& machine, RunBounds bounds)
    : machine_(machine), bounds_(bounds), converter_(kOutputRateHz) {
  machine_.vga().SetFrameSink(this);
}

ShowRunner::~ShowRunner() {
  machine_.vga().SetFrameSink(nullptr);
}

ShowMoment ShowRunner::Now() const {
  return ShowMoment{frame_number_, machine_.cpu().Now(), sync_ticks_ ? sync_ticks_() : 0};
}

machine::Machine::RunResult ShowRunner::Run(const machine::Machine::Program& program) {
  if (live_ != nullptr) live_->SetStopFlag(stop_flag_);
  machine::Machine::RunResult result = machine_.Run(program);
  // The PC goes on showing what the program left on the screen (the show's farewell): one
  // more frame carries it to the outputs.
  if (result.exited && !halted_by_us_) {
    try {
      machine_.cpu().Advance(kAfterExit);
    } catch (const machine::Stop&) {
    }
  }
  // The sound between the last frame and the program's exit belongs to the show; after a
  // halt it lies past the end of the run.
  TakeSound();
  SendSound(started_ && !halted_by_us_);
  if (live_ != nullptr) live_->Finish(!result.halted);
  if (started_) {
    converted_.clear();
    converter_.Flush(converted_);
    for (MediaOutput* output : outputs_) output->OnSound(converted_);
  }
  // Through DOS or by returning; a stop during the last frame (--to, a signal) cut it short.
  const bool ended_by_itself = !result.halted && !result.not_started && !halted_by_us_;
  if (started_ && ended_by_itself) {
    for (MediaOutput* output : outputs_) output->OnProgramEnd();
  }
  for (MediaOutput* output : outputs_) output->Finish();
  if (progress_ != nullptr && started_) progress_->Done(Seconds(machine_.scheduler().Now()));
  return result;
}

void ShowRunner::TakeSound() {
  sound_.clear();
  if (machine::Gus* gus = machine_.gus()) gus->TakeOutput(sound_);
}

void ShowRunner::SendSound(bool to_outputs) {
  if (!to_outputs || outputs_.empty()) return;
  converted_.clear();
  converter_.Convert(sound_, converted_);
  for (MediaOutput* output : outputs_) output->OnSound(converted_);
}

void ShowRunner::Halt() {
  halted_by_us_ = true;
  machine_.cpu().RequestHalt();
}

bool ShowRunner::WantsPixels(std::uint64_t, machine::Picoseconds time) {
  bool stop = stop_flag_ != nullptr && stop_flag_->load(std::memory_order_relaxed);
  if (halted_by_us_ || stop || (bounds_.to && time >= *bounds_.to)) return false;
  if (!started_ && time < bounds_.from) return false;
  return live_ != nullptr || std::ranges::any_of(outputs_, &MediaOutput::TakesPixels);
}

void ShowRunner::OnFrame(const machine::Frame& frame) {
  if (halted_by_us_) return;
  frame_number_ = frame.number;
  TakeSound();
  // The sound taken now played while the previous frame was on screen.
  SendSound(started_);

  bool stop = stop_flag_ != nullptr && stop_flag_->load(std::memory_order_relaxed);
  if (stop || (bounds_.to && frame.time >= *bounds_.to)) {
    return Halt();
  }
  if (bounds_.escape_at && escape_state_ < 2 &&
      frame.time >= *bounds_.escape_at + (escape_state_ == 0 ? 0 : kEscapeHeld)) {
    machine_.keyboard().Deliver(escape_state_ == 0 ? 0x01 : 0x81);  // Escape, then its release
    ++escape_state_;
  }
  if (frame.time >= bounds_.from) started_ = true;
  if (!started_) return;

  for (MediaOutput* output : outputs_) output->OnFrame(frame);
  if (live_ != nullptr) {
    LiveInput input = live_->OnFrame(frame, sound_);
    for (std::uint8_t code : input.scan_codes) machine_.keyboard().Deliver(code);
    if (input.quit) return Halt();
  }
  if (progress_ != nullptr) progress_->Update(Seconds(frame.time));
}

}  // namespace app
