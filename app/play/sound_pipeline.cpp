#include "app/play/sound_pipeline.h"

#include <algorithm>
#include <utility>

namespace app {

void SoundWriter::Write(std::span<const machine::AudioBlock> blocks, std::uint64_t end) {
  for (const machine::AudioBlock& block : blocks) {
    if (block.samples.empty()) continue;
    if (resampler_.PassesThrough(block)) {
      // Straight from the card's block, after whatever a filter still held.
      resampler_.Flush(converted_);
      Put(end);
      Put(block.samples, end);
    } else {
      resampler_.Convert(std::span(&block, 1), converted_);
    }
  }
  Put(end);
}

void SoundWriter::Drain(std::uint64_t end) {
  resampler_.Flush(converted_);
  Put(end);
}

void SoundWriter::Put(std::uint64_t end) {
  Put(converted_, end);
  converted_.clear();
}

void SoundWriter::Put(std::span<const machine::StereoSample> samples, std::uint64_t end) {
  std::uint64_t room = end > written_ ? end - written_ : 0;
  std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(room, samples.size()));
  if (count > 0 && error_.empty()) {
    if (!sink_.Write(samples.first(count))) {
      // The sink's Finish says why; writing on would be for nothing.
      std::string error;
      sink_.Finish(error);
      error_ = error.empty() ? "the sound could not be written" : error;
    }
    written_ += count;
  }
}

SoundPipeline::SoundPipeline(SoundSink& sink, bool own_thread) : writer_(sink) {
  if (own_thread) thread_ = std::thread([this] { Work(); });
}

SoundPipeline::~SoundPipeline() {
  if (thread_.joinable()) Finish(0);
}

void SoundPipeline::Write(std::vector<machine::AudioBlock>&& blocks, std::uint64_t end) {
  if (!thread_.joinable()) {
    writer_.Write(blocks, end);
    Publish();
    return;
  }
  for (const machine::AudioBlock& block : blocks) pending_samples_ += block.samples.size();
  pending_.push_back({std::move(blocks), end});
  if (pending_samples_ >= kBatchSamples) {
    Hand(std::exchange(pending_, {}));
    pending_samples_ = 0;
  }
}

void SoundPipeline::Finish(std::uint64_t end) {
  if (!thread_.joinable()) {
    writer_.Drain(end);
    Publish();
    return;
  }
  if (!pending_.empty()) Hand(std::exchange(pending_, {}));
  pending_samples_ = 0;
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    final_end_ = end;
  }
  changed_.notify_all();
  thread_.join();
}

void SoundPipeline::Hand(std::vector<Piece>&& batch) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return batches_.size() < kBatchesWaiting; });
  batches_.push_back(std::move(batch));
  lock.unlock();
  changed_.notify_all();
}

void SoundPipeline::Publish() {
  written_ = writer_.written();
  failed_ = !writer_.error().empty();
}

void SoundPipeline::Work() {
  for (;;) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !batches_.empty() || closing_; });
    if (batches_.empty()) break;
    std::vector<Piece> batch = std::move(batches_.front());
    batches_.pop_front();
    lock.unlock();
    changed_.notify_all();
    for (const Piece& piece : batch) writer_.Write(piece.blocks, piece.end);
    Publish();
  }
  writer_.Drain(final_end_);
  Publish();
}

}  // namespace app
