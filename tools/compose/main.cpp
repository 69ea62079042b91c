// compose: writes the show's music, zmr-plon.dat, from nothing but this program.
#include <fmt/core.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "tools/compose/core/preview_player.h"
#include "tools/compose/core/render.h"
#include "tools/compose/core/score.h"
#include "tools/compose/core/show_timeline.h"
#include "tools/compose/core/timeline_file.h"

namespace {

const char* KindName(compose::MomentKind kind) {
  switch (kind) {
    case compose::MomentKind::kSection:
      return "section";
    case compose::MomentKind::kAccent:
      return "accent";
    case compose::MomentKind::kInfo:
      return "info";
  }
  return "?";
}

// Writes through a temporary file, so a failed run never leaves half a file behind.
bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (!ec) return true;
  std::filesystem::remove(temp, ec);
  return false;
}

std::vector<std::uint8_t> CueText(const compose::Composition& c) {
  std::string text = "# moment\tkind\tsync_ticks\trow\trow_ticks\n";
  for (const auto& cue : c.cues) {
    text += fmt::format("{}\t{}\t{}\t{}\t{}\n", cue.label, KindName(cue.kind), cue.sync_ticks,
                        cue.row, cue.row_ticks);
  }
  return {text.begin(), text.end()};
}

// Half a row: a part start this far off would move its section by a row.
constexpr std::int64_t kTolerableTicks = 24;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int CompareTimeline(const compose::ShowTimeline& model, const std::string& path) {
  const auto parts = compose::CompareParts(model, compose::ReadStepStarts(ReadText(path)));
  if (parts.empty()) {
    fmt::print(stderr, "compose: {} has no part starts (step and begin sync_ticks)\n", path);
    return 1;
  }
  bool all_close = true;
  fmt::print("{:<10} {:>5} {:>8} {:>9} {:>6}\n", "part", "step", "composed", "recorded", "diff");
  for (const auto& p : parts) {
    const bool close = p.difference() >= -kTolerableTicks && p.difference() <= kTolerableTicks;
    all_close = all_close && close;
    fmt::print("{:<10} {:>5} {:>8} {:>9} {:>+6}{}\n", p.part, p.step, p.model, p.recorded,
               p.difference(), close ? "" : "  <- off by more than half a row");
  }
  return all_close ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Composes the show's music and writes it as a MOD module (zmr-plon.dat)."};
  std::string out_path = "zmr-plon.dat";
  std::string cues_path;
  std::string wav_path;
  double wav_seconds = 60.0;
  bool quiet = false;
  std::string compare_path;
  std::string timeline_path;
  app.add_option("-o,--out", out_path, "Module file to write")->capture_default_str();
  app.add_option("--cues", cues_path, "Also write the show moments and the rows that mark them");
  app.add_option("--preview-wav", wav_path,
                 "Also render the start of the song to a WAV file (a quick preview mixer)");
  app.add_option("--preview-seconds", wav_seconds, "Length of the preview")
      ->capture_default_str()
      ->check(CLI::Range(1.0, 600.0));
  app.add_flag("-q,--quiet", quiet, "Print nothing but errors");
  app.add_option("--compare-timeline", compare_path,
                 "Only compare the part starts of a recorded show timeline (plonderijk --timeline) "
                 "with the timeline the music is composed for, and exit")
      ->check(CLI::ExistingFile);
  app.add_option("--timeline", timeline_path,
                 "Compose for the part starts of a recorded show timeline (plonderijk --timeline) "
                 "instead of the model of the parts' waits")
      ->check(CLI::ExistingFile);
  CLI11_PARSE(app, argc, argv);

  compose::ShowTimeline timeline = compose::ModelShowTimeline();
  if (!timeline_path.empty()) {
    const auto starts = compose::ReadStepStarts(ReadText(timeline_path));
    if (compose::CompareParts(timeline, starts).size() < compose::kPartSteps) {
      fmt::print(stderr,
                 "compose: {} does not have every part's start (step and begin sync_ticks)\n",
                 timeline_path);
      return 1;
    }
    timeline = compose::RecordedShowTimeline(starts);
  }
  if (!compare_path.empty()) return CompareTimeline(timeline, compare_path);
  const compose::Composition composition = compose::Compose(timeline);
  const compose::Soundtrack track = compose::Finish(composition, "Plonderijk");
  if (track.image.empty()) {
    fmt::print(stderr, "compose: could not fit the mix under the card's full scale\n");
    return 1;
  }
  if (!WriteFile(out_path, track.image)) {
    fmt::print(stderr, "compose: cannot write {}\n", out_path);
    return 1;
  }
  if (!cues_path.empty() && !WriteFile(cues_path, CueText(composition))) {
    fmt::print(stderr, "compose: cannot write {}\n", cues_path);
    return 1;
  }
  if (!wav_path.empty()) {
    compose::PreviewPlayer player(track.module);
    std::vector<compose::StereoFrame> frames;
    player.RunUntil(static_cast<std::uint32_t>(wav_seconds * 500.0762), &frames);
    if (!WriteFile(wav_path, compose::WavImage(frames, compose::PreviewPlayer::kOutputRateHz))) {
      fmt::print(stderr, "compose: cannot write {}\n", wav_path);
      return 1;
    }
  }
  if (!quiet) {
    fmt::print(
        "compose: wrote {} ({} bytes, {} orders, {} patterns, {:.1f} s per pass; mix scaled by "
        "{:.3f}, "
        "worst peak sum {:.0f} of 32767 at SyncTicks {})\n",
        out_path, track.image.size(), track.module.orders.size(), track.module.patterns.size(),
        track.song_ticks / 500.0762, track.scale, track.worst_sum, track.worst_sum_at);
    std::string parts;
    for (double p : track.worst_sum_parts) parts += fmt::format(" {:.0f}", p);
    fmt::print("compose: channel shares there:{}\n", parts);
  }
  return 0;
}
