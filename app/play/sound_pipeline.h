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
#include "app/common/brief_spin.h"
#include "app/play/sound_sink.h"
#include "machine/audio.h"

namespace app {

// The card's sound at the sink's rate, as runs of samples to be written up to an end (in
// samples at the sink's rate) that the caller may move closer as the song decides where it
// ends. A block already at the sink's rate is a run of its own, taken from the block; what the
// rate converter makes goes into the batch's own store.
struct ConvertedSound {
  struct Run {
    const machine::StereoSample* block = nullptr;  // the block's samples, or the store's
    std::size_t offset = 0;                        // in the store, when `block` is null
    std::size_t size = 0;
    std::uint64_t end = 0;
  };
  std::vector<machine::AudioBlock> blocks;  // keeps the runs taken from blocks alive
  std::vector<machine::StereoSample> store;
  std::size_t stored = 0;  // the store's samples already in runs
  std::vector<Run> runs;

  std::span<const machine::StereoSample> Samples(const Run& run) const {
    return {run.block != nullptr ? run.block : store.data() + run.offset, run.size};
  }
};

// Converts the card's blocks to the sink's rate.
class SoundConverter {
 public:
  explicit SoundConverter(std::uint32_t rate_hz) : resampler_(rate_hz) {}
  // Converts `blocks`, whose sound is to be written up to `end`, into `out`.
  void Convert(std::vector<machine::AudioBlock>&& blocks, std::uint64_t end, ConvertedSound& out);
  // What the converter still holds, to be written up to `end`.
  void Drain(std::uint64_t end, ConvertedSound& out);

 private:
  void EndRun(std::uint64_t end, ConvertedSound& out);

  Resampler resampler_;
};

// Writes runs of converted sound to a sink, each up to its end.
class SoundWriter {
 public:
  explicit SoundWriter(SoundSink& sink) : sink_(sink) {}
  void Write(const ConvertedSound& sound);
  std::uint64_t written() const { return written_; }
  // Set once the sink refused a write (the sink has been finished); nothing more is written.
  const std::string& error() const { return error_; }

 private:
  SoundSink& sink_;
  std::uint64_t written_ = 0;
  std::string error_;
};

// The card's sound on its way to a sink, converted and written in line or beside the machine
// on a thread of its own. With the thread, whichever of the two would otherwise wait writes
// the converted sound, in order: the thread when the machine is the slower (the card at the
// file's rate, only writing to do), the caller when libsoxr's work is. The converter takes
// the same calls in the same order either way, so the file holds the same bytes. The sound
// goes over in batches of about three quarters of a second (few hand-overs), and the caller
// waits while two batches are still to be converted.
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
  // Samples written so far (behind the calls while the thread writes).
  std::uint64_t written() const { return written_.load(std::memory_order_relaxed); }
  // Whether a write failed; error() says why once Finish has returned.
  bool failed() const { return failed_.load(std::memory_order_relaxed); }
  const std::string& error() const { return writer_.error(); }

 private:
  struct Piece {
    std::vector<machine::AudioBlock> blocks;
    std::uint64_t end = 0;
  };
  static constexpr std::size_t kBatchSamples = 32768;
  static constexpr std::size_t kBatchesWaiting = 2;

  void Hand(std::vector<Piece>&& batch);
  // Writes the oldest converted batch unless there is none or the other thread is writing
  // one; false then.
  bool WriteOne();
  // Whether a converted batch waits and no one is writing (under the lock).
  bool Writable() const { return !converted_.empty() && !writing_; }
  // Publishes the queues' state for the spinning side (under the lock).
  void Publish();
  // Frees the written batches' blocks on the caller's thread, which allocated them.
  void Recycle();
  void Work();

  SoundConverter converter_;
  SoundWriter writer_;
  std::atomic<std::uint64_t> written_ = 0;
  std::atomic<bool> failed_ = false;
  // Pieces not yet handed to the thread, and their samples.
  std::vector<Piece> pending_;
  std::size_t pending_samples_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<Piece>> batches_;  // to convert
  std::deque<ConvertedSound> converted_;    // to write
  bool writing_ = false;
  // Written, with their blocks still to free, and freed, for the thread to fill again (the
  // store keeps its size). What the caller's thread allocated it also frees: freeing it on the
  // other thread would contend with the caller's allocations for the allocator's lock.
  std::vector<ConvertedSound> written_sounds_;
  std::vector<ConvertedSound> spare_;
  std::vector<std::vector<Piece>> spent_;
  bool closing_ = false;
  bool all_converted_ = false;  // the thread has converted the last of it
  std::uint64_t final_end_ = 0;
  // The queues' state, for each side to look at without the lock while it spins through the
  // short waits for the other: woken from a sleep, a thread runs on its waker's core, where
  // the two would take turns while the other core stands idle.
  std::atomic<std::size_t> to_convert_ = 0;
  std::atomic<bool> writable_ = false;
  std::atomic<bool> closed_ = false;
  std::atomic<bool> done_ = false;
  BriefSpin spin_;
  ConvertedSound in_line_;  // the sound of one call, when there is no thread
  std::thread thread_;      // last: it starts once the rest is set up
};

}  // namespace app
