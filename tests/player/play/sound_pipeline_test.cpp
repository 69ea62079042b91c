// The sound pipeline writes what the rate converter makes of the card's blocks, cut at the
// end, in line and on its own thread alike; and a sink that fails stops it with its reason.
#include "app/play/sound_pipeline.h"

#include <gtest/gtest.h>

#include <vector>

namespace app {
namespace {

class MemorySink : public SoundSink {
 public:
  explicit MemorySink(std::size_t fail_after = SIZE_MAX) : fail_after_(fail_after) {}
  std::uint32_t rate_hz() const override { return 44100; }
  bool Write(std::span<const machine::StereoSample> samples) override {
    samples_.insert(samples_.end(), samples.begin(), samples.end());
    return samples_.size() <= fail_after_;
  }
  bool Finish(std::string& error) override {
    if (samples_.size() > fail_after_) error = "the disk is full";
    return samples_.size() <= fail_after_;
  }
  std::vector<std::int32_t> Values() const {
    std::vector<std::int32_t> values;
    for (const machine::StereoSample& s : samples_) values.push_back(s.left * 65536 + s.right);
    return values;
  }

 private:
  std::size_t fail_after_;
  std::vector<machine::StereoSample> samples_;
};

// Blocks at the card's 16-voice rate (617400 / 16 Hz), then at 44100 Hz (passed through).
std::vector<machine::AudioBlock> CardBlocks() {
  std::vector<machine::AudioBlock> blocks;
  std::uint32_t noise = 12345;
  for (int piece = 0; piece < 400; ++piece) {
    machine::AudioBlock& block = blocks.emplace_back();
    if (piece < 300) {
      block.rate_hz = 38587;
      block.rate_numerator = 617400;
      block.rate_denominator = 16;
    } else {
      block.rate_hz = 44100;
    }
    block.samples.resize(700 + piece % 5 * 97);
    for (machine::StereoSample& s : block.samples) {
      noise = noise * 1103515245 + 12345;
      s = {static_cast<std::int16_t>(noise >> 16), static_cast<std::int16_t>(noise >> 8)};
    }
  }
  return blocks;
}

// The blocks one at a time, with an end that moves closer halfway, as a song's end does.
std::vector<std::int32_t> Written(bool own_thread, std::size_t fail_after, std::string& error) {
  MemorySink sink(fail_after);
  SoundPipeline pipeline(sink, own_thread);
  std::uint64_t end = 1'000'000;
  std::vector<machine::AudioBlock> blocks = CardBlocks();
  for (std::size_t piece = 0; piece < blocks.size(); ++piece) {
    if (piece == 350) end = 380'000;
    std::vector<machine::AudioBlock> one;
    one.push_back(std::move(blocks[piece]));
    pipeline.Write(std::move(one), end);
  }
  pipeline.Finish(end);
  error = pipeline.error();
  EXPECT_EQ(pipeline.written(), sink.Values().size());
  return sink.Values();
}

// What the rate converter makes of all the blocks at once, cut at `end`.
std::vector<std::int32_t> Converted(std::uint64_t end) {
  Resampler resampler(44100);
  std::vector<machine::StereoSample> samples;
  resampler.Convert(CardBlocks(), samples);
  resampler.Flush(samples);
  samples.resize(std::min<std::size_t>(samples.size(), end));
  std::vector<std::int32_t> values;
  for (const machine::StereoSample& s : samples) values.push_back(s.left * 65536 + s.right);
  return values;
}

TEST(SoundPipeline, ItsOwnThreadWritesWhatItWritesInLine) {
  std::string error;
  std::vector<std::int32_t> in_line = Written(false, SIZE_MAX, error);
  std::vector<std::int32_t> threaded = Written(true, SIZE_MAX, error);
  EXPECT_EQ(in_line.size(), 380'000u);
  EXPECT_EQ(in_line, Converted(380'000));
  EXPECT_EQ(threaded, in_line);
}

TEST(SoundPipeline, AFailedWriteStopsItWithTheSinksReason) {
  for (bool own_thread : {false, true}) {
    std::string error;
    std::vector<std::int32_t> written = Written(own_thread, 50'000, error);
    EXPECT_EQ(error, "the disk is full") << own_thread;
    EXPECT_LT(written.size(), 60'000u) << own_thread;
  }
}

}  // namespace
}  // namespace app
