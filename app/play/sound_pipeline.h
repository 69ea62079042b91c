#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "app/audio/resampler.h"
#include "app/play/sound_sink.h"
#include "machine/audio.h"

namespace app {

// The card's sound on its way to a sink: converted to the sink's rate and written up to an
// end (in samples at the sink's rate) that the caller may move closer as the song decides
// where it ends.
class SoundWriter {
 public:
  explicit SoundWriter(SoundSink& sink) : sink_(sink), resampler_(sink.rate_hz()) {}

  // Converts `blocks` and writes what lies before `end`.
  void Write(std::span<const machine::AudioBlock> blocks, std::uint64_t end);
  // Writes what the converter still holds, up to `end`.
  void Drain(std::uint64_t end);
  std::uint64_t written() const { return written_; }
  // Set once the sink refused a write (the sink has been finished); nothing more is written.
  const std::string& error() const { return error_; }

 private:
  // Writes the converted samples (or `samples`) that lie before `end`.
  void Put(std::uint64_t end);
  void Put(std::span<const machine::StereoSample> samples, std::uint64_t end);

  SoundSink& sink_;
  Resampler resampler_;
  std::vector<machine::StereoSample> converted_;
  std::uint64_t written_ = 0;
  std::string error_;
};

// A SoundWriter, in line or on a thread of its own. On its own thread, converting and writing
// a file overlap the machine's work on another core: the writer takes the same calls in the
// same order, so the file holds the same bytes. The sound goes over in batches of about one and
// a half seconds (fewer wake-ups of the thread), and the caller waits while two batches are
// still to be written.
class SoundPipeline {
 public:
  SoundPipeline(SoundSink& sink, bool own_thread);
  ~SoundPipeline();
  SoundPipeline(const SoundPipeline&) = delete;
  SoundPipeline& operator=(const SoundPipeline&) = delete;

  // The card's sound made since the last call, and the end as it stands now.
  void Write(std::vector<machine::AudioBlock>&& blocks, std::uint64_t end);
  // Writes everything, the converter's remainder up to `end` included, and waits for it.
  void Finish(std::uint64_t end);
  // Samples written so far (behind the calls while the thread is busy).
  std::uint64_t written() const { return written_.load(std::memory_order_relaxed); }
  // Whether a write failed; error() says why once Finish has returned.
  bool failed() const { return failed_.load(std::memory_order_relaxed); }
  const std::string& error() const { return writer_.error(); }

 private:
  struct Piece {
    std::vector<machine::AudioBlock> blocks;
    std::uint64_t end = 0;
  };
  static constexpr std::size_t kBatchSamples = 65536;
  static constexpr std::size_t kBatchesWaiting = 2;

  void Hand(std::vector<Piece>&& batch);
  // Makes the writer's count and state visible to written() and failed().
  void Publish();
  void Work();

  SoundWriter writer_;
  std::atomic<std::uint64_t> written_ = 0;
  std::atomic<bool> failed_ = false;
  // Pieces not yet handed to the thread, and their samples.
  std::vector<Piece> pending_;
  std::size_t pending_samples_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<Piece>> batches_;
  bool closing_ = false;
  std::uint64_t final_end_ = 0;
  std::thread thread_;  // last: it starts once the rest is set up
};

}  // namespace app
