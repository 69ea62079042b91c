#include "app/audio/resampler.h"

#include <soxr.h>

#include <stdexcept>
#include <string>

namespace app {

struct Resampler::Filter {
  Filter(double input_rate_hz, std::uint32_t output_rate_hz) : input_rate(input_rate_hz) {
    soxr_error_t error = nullptr;
    // No dither: the same sound in gives the same samples out on every run.
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    io.flags |= SOXR_NO_DITHER;
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    handle = soxr_create(input_rate_hz, output_rate_hz, 2, &error, &io, &quality, nullptr);
    if (error != nullptr) throw std::runtime_error(std::string("resampler: ") + error);
  }
  ~Filter() { soxr_delete(handle); }
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

  // Runs `count` input frames (none: drain) through the filter, appending the output.
  void Process(const machine::StereoSample* in, std::size_t count,
               std::vector<machine::StereoSample>& out, double ratio) {
    std::size_t room = static_cast<std::size_t>(static_cast<double>(count) * ratio) + 256;
    for (;;) {
      std::size_t start = out.size();
      out.resize(start + room);
      std::size_t used = 0, made = 0;
      soxr_process(handle, in, count, in != nullptr ? &used : nullptr, out.data() + start, room,
                   &made);
      out.resize(start + made);
      if (in != nullptr) {
        in += used;
        count -= used;
        if (count == 0 && made < room) return;
      } else if (made == 0) {
        return;
      }
    }
  }

  double input_rate;
  soxr_t handle = nullptr;
};

Resampler::Resampler(std::uint32_t output_rate_hz) : output_rate_hz_(output_rate_hz) {}
Resampler::~Resampler() = default;

void Resampler::Convert(std::span<const machine::AudioBlock> blocks,
                        std::vector<machine::StereoSample>& out) {
  for (const machine::AudioBlock& block : blocks) {
    if (block.samples.empty()) continue;
    if (block.ExactRateHz() == output_rate_hz_) {
      Flush(out);
      out.insert(out.end(), block.samples.begin(), block.samples.end());
    } else {
      Resample(block, out);
    }
  }
}

void Resampler::Resample(const machine::AudioBlock& block,
                         std::vector<machine::StereoSample>& out) {
  // The card's exact rate (617400 / n), not its rounded value.
  double input_rate_hz = block.ExactRateHz();
  if (filter_ && filter_->input_rate != input_rate_hz) Flush(out);
  if (!filter_) filter_ = std::make_unique<Filter>(input_rate_hz, output_rate_hz_);
  double ratio = output_rate_hz_ / input_rate_hz;
  filter_->Process(block.samples.data(), block.samples.size(), out, ratio);
}

void Resampler::Flush(std::vector<machine::StereoSample>& out) {
  if (!filter_) return;
  filter_->Process(nullptr, 0, out, 1.0);
  filter_.reset();
}

}  // namespace app
