// compose: writes the show's music, zmr-plon.dat, from nothing but this program.
#include <fmt/core.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "tools/compose/core/preview_player.h"
#include "tools/compose/core/render.h"
#include "tools/compose/core/score.h"
#include "tools/compose/core/show_timeline.h"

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
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  return !ec;
}

std::vector<std::uint8_t> CueText(const compose::Composition& c) {
  std::string text = "# moment\tkind\tsync_ticks\trow\trow_ticks\n";
  for (const auto& cue : c.cues) {
    text += fmt::format("{}\t{}\t{}\t{}\t{}\n", cue.label, KindName(cue.kind), cue.sync_ticks,
                        cue.row, cue.row_ticks);
  }
  return {text.begin(), text.end()};
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Composes the show's music and writes it as a MOD module (zmr-plon.dat)."};
  std::string out_path = "zmr-plon.dat";
  std::string cues_path;
  std::string wav_path;
  double wav_seconds = 60.0;
  bool quiet = false;
  app.add_option("-o,--out", out_path, "Module file to write")->capture_default_str();
  app.add_option("--cues", cues_path, "Also write the show moments and the rows that mark them");
  app.add_option("--preview-wav", wav_path,
                 "Also render the start of the song to a WAV file (a quick preview mixer)");
  app.add_option("--preview-seconds", wav_seconds, "Length of the preview")
      ->capture_default_str()
      ->check(CLI::Range(1.0, 600.0));
  app.add_flag("-q,--quiet", quiet, "Print nothing but errors");
  CLI11_PARSE(app, argc, argv);

  const compose::ShowTimeline timeline = compose::ModelShowTimeline();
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
