#include "app/play/sound_pipeline.h"

#include <algorithm>
#include <utility>

namespace app {

void SoundConverter::Convert(std::vector<machine::AudioBlock>&& blocks, std::uint64_t end,
                             ConvertedSound& out) {
  for (machine::AudioBlock& block : blocks) {
    if (block.samples.empty()) continue;
    if (resampler_.PassesThrough(block)) {
      // Straight from the card's block, after whatever a filter still held.
      resampler_.Flush(out.store);
      EndRun(end, out);
      out.runs.push_back({block.samples.data(), 0, block.samples.size(), end});
      out.blocks.push_back(std::move(block));
    } else {
      resampler_.Convert(std::span(&block, 1), out.store);
    }
  }
  EndRun(end, out);
}

void SoundConverter::Drain(std::uint64_t end, ConvertedSound& out) {
  resampler_.Flush(out.store);
  EndRun(end, out);
}

void SoundConverter::EndRun(std::uint64_t end, ConvertedSound& out) {
  out.runs.push_back({nullptr, out.stored, out.store.size() - out.stored, end});
  out.stored = out.store.size();
}

void SoundWriter::Write(const ConvertedSound& sound) {
  for (const ConvertedSound::Run& run : sound.runs) {
    std::uint64_t room = run.end > written_ ? run.end - written_ : 0;
    std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(room, run.size));
    if (count == 0 || !error_.empty()) continue;
    if (!sink_.Write(sound.Samples(run).first(count))) {
      // The sink's Finish says why; writing on would be for nothing.
      std::string error;
      sink_.Finish(error);
      error_ = error.empty() ? "the sound could not be written" : error;
    }
    written_ += count;
  }
}

SoundPipeline::SoundPipeline(SoundSink& sink, bool own_thread)
    : converter_(sink.rate_hz()), writer_(sink) {
  if (own_thread) thread_ = std::thread([this] { Work(); });
}

SoundPipeline::~SoundPipeline() {
  if (thread_.joinable()) Finish(0);
}

void SoundPipeline::Write(std::vector<machine::AudioBlock>&& blocks, std::uint64_t end) {
  if (!thread_.joinable()) {
    in_line_ = {};
    converter_.Convert(std::move(blocks), end, in_line_);
    writer_.Write(in_line_);
    written_ = writer_.written();
    failed_ = !writer_.error().empty();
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
    in_line_ = {};
    converter_.Drain(end, in_line_);
    writer_.Write(in_line_);
    written_ = writer_.written();
    failed_ = !writer_.error().empty();
    return;
  }
  if (!pending_.empty()) Hand(std::exchange(pending_, {}));
  pending_samples_ = 0;
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    final_end_ = end;
    Publish();
  }
  changed_.notify_all();
  // Help with the writing until the thread has converted everything.
  for (;;) {
    spin_.Until([this] {
      return writable_.load(std::memory_order_acquire) || done_.load(std::memory_order_acquire);
    });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return Writable() || all_converted_; });
    if (!Writable()) break;
    lock.unlock();
    WriteOne();
  }
  thread_.join();
  while (WriteOne()) {
  }
  Recycle();
}

void SoundPipeline::Hand(std::vector<Piece>&& batch) {
  Recycle();
  for (;;) {
    spin_.Until([this] {
      return to_convert_.load(std::memory_order_acquire) < kBatchesWaiting ||
             writable_.load(std::memory_order_acquire);
    });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return batches_.size() < kBatchesWaiting || Writable(); });
    if (batches_.size() < kBatchesWaiting) {
      batches_.push_back(std::move(batch));
      // Converted sound piling up: the thread converts without a pause, so the caller writes.
      bool write = converted_.size() >= kBatchesWaiting && Writable();
      Publish();
      lock.unlock();
      changed_.notify_all();
      if (write) WriteOne();
      return;
    }
    // The converter is the slower: write while it works.
    lock.unlock();
    WriteOne();
  }
}

bool SoundPipeline::WriteOne() {
  std::unique_lock lock(mutex_);
  if (!Writable()) return false;
  ConvertedSound sound = std::move(converted_.front());
  converted_.pop_front();
  writing_ = true;
  Publish();
  lock.unlock();
  writer_.Write(sound);
  written_.store(writer_.written(), std::memory_order_relaxed);
  failed_.store(!writer_.error().empty(), std::memory_order_relaxed);
  lock.lock();
  writing_ = false;
  written_sounds_.push_back(std::move(sound));
  Publish();
  lock.unlock();
  changed_.notify_all();
  return true;
}

void SoundPipeline::Publish() {
  to_convert_.store(batches_.size(), std::memory_order_release);
  writable_.store(Writable(), std::memory_order_release);
  closed_.store(closing_, std::memory_order_release);
  done_.store(all_converted_, std::memory_order_release);
}

void SoundPipeline::Recycle() {
  std::vector<ConvertedSound> written;
  std::vector<std::vector<Piece>> spent;
  {
    std::lock_guard lock(mutex_);
    written.swap(written_sounds_);
    spent.swap(spent_);
  }
  if (written.empty()) return;
  for (ConvertedSound& sound : written) {
    sound.blocks.clear();
    sound.runs.clear();
  }
  std::lock_guard lock(mutex_);
  for (ConvertedSound& sound : written) spare_.push_back(std::move(sound));
}

void SoundPipeline::Work() {
  for (;;) {
    spin_.Until([this] {
      return to_convert_.load(std::memory_order_acquire) > 0 ||
             writable_.load(std::memory_order_acquire) || closed_.load(std::memory_order_acquire);
    });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !batches_.empty() || Writable() || closing_; });
    // With nothing to convert the machine is the slower: write while it works. So too when
    // converted sound piles up.
    if (Writable() && (batches_.empty() || converted_.size() > kBatchesWaiting)) {
      lock.unlock();
      WriteOne();
      continue;
    }
    if (batches_.empty()) break;  // closing, and everything handed over is converted
    std::vector<Piece> batch = std::move(batches_.front());
    batches_.pop_front();
    ConvertedSound sound;
    if (!spare_.empty()) {
      sound = std::move(spare_.back());
      spare_.pop_back();
    }
    Publish();
    lock.unlock();
    changed_.notify_all();
    sound.store.clear();
    sound.stored = 0;
    for (Piece& piece : batch) converter_.Convert(std::move(piece.blocks), piece.end, sound);
    lock.lock();
    converted_.push_back(std::move(sound));
    spent_.push_back(std::move(batch));
    Publish();
    lock.unlock();
    changed_.notify_all();
  }
  ConvertedSound rest;
  converter_.Drain(final_end_, rest);
  {
    std::lock_guard lock(mutex_);
    converted_.push_back(std::move(rest));
    all_converted_ = true;
    Publish();
  }
  changed_.notify_all();
}

}  // namespace app
