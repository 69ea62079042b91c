#include "tools/compose/core/show_timeline.h"
#include "tools/compose/core/require.h"

#include <map>
#include <string>

#include "machine/time.h"

namespace compose {

namespace {

using machine::Picoseconds;
using machine::Uint128;

// One clock interrupt: 2386 periods of the timer's 105/88 MHz input.
constexpr Uint128 kInterruptNum = Uint128{machine::kPitPeriodNum} * 2386;
constexpr Uint128 kInterruptDen = machine::kPitPeriodDen;
// One frame: 800 dots × 449 lines of the 25.175 MHz dot clock.
constexpr Uint128 kFrameNum = Uint128{machine::kDot25PeriodNum} * 800 * 449;
constexpr Uint128 kFrameDen = machine::kDot25PeriodDen;

// Walks through the parts the way their code waits.
class Walker {
 public:
  explicit Walker(double retrace_phase)
      : phase_(
            static_cast<Picoseconds>(retrace_phase * static_cast<double>(kFrameNum / kFrameDen))) {}

  std::uint32_t Ticks() const {
    return static_cast<std::uint32_t>(Uint128{now_} * kInterruptDen / kInterruptNum);
  }

  // Returns at the start of the next vertical retrace (called inside one, that is the
  // following one: either way the first start after now).
  void WaitRetrace() {
    SkipPastRetraces();
    now_ = RetraceStart(next_frame_++) + machine::kBusCycle;
  }
  void WaitRetraces(int frames) {
    for (int i = 0; i < frames; ++i) WaitRetrace();
  }
  // A loop of WaitRetrace and a comparison: ends at the first retrace at or after `ticks`.
  void WaitRetraceUntil(std::uint32_t ticks) {
    do WaitRetrace();
    while (static_cast<std::int32_t>(Ticks() - ticks) < 0);
  }
  // Puts the walk at the first moment of SyncTicks reading `ticks` (a part's recorded start):
  // the part's own waits then follow from there.
  void StartAt(std::uint32_t ticks) {
    now_ = static_cast<Picoseconds>((Uint128{ticks} * kInterruptNum + kInterruptDen - 1) /
                                    kInterruptDen);
    next_frame_ = 0;
    SkipPastRetraces();
  }
  // A tight loop on SyncTicks.
  void SpinUntil(std::uint32_t ticks) {
    if (static_cast<std::int32_t>(Ticks() - ticks) >= 0) return;
    now_ = static_cast<Picoseconds>((Uint128{ticks} * kInterruptNum + kInterruptDen - 1) /
                                    kInterruptDen);
    SkipPastRetraces();
  }

  void Mark(std::string label, MomentKind kind) { Mark(std::move(label), Ticks(), kind); }
  void Mark(std::string label, std::uint32_t ticks, MomentKind kind) {
    timeline_.moments.push_back({std::move(label), ticks, kind});
  }
  ShowTimeline Take() { return std::move(timeline_); }

 private:
  Picoseconds RetraceStart(std::uint64_t frame) const {
    return phase_ + static_cast<Picoseconds>(Uint128{frame} * kFrameNum / kFrameDen);
  }
  // After time jumps forward, the next retrace to wait for is the first one still ahead.
  void SkipPastRetraces() {
    while (RetraceStart(next_frame_) <= now_) ++next_frame_;
  }

  Picoseconds phase_;
  Picoseconds now_ = 0;
  std::uint64_t next_frame_ = 0;
  ShowTimeline timeline_;
};

void OpeningPicture(Walker& w) {
  w.Mark("opening", 0, MomentKind::kSection);
  w.WaitRetrace();
  w.WaitRetraces(66);  // flash and fade-out
  const std::uint32_t flashes[] = {3216, 4872, 6356, 9424, 11058};
  const int frames_after[] = {66, 66, 33, 33, 33};
  for (int i = 0; i < 5; ++i) {
    w.WaitRetraceUntil(flashes[i]);
    w.Mark("flash " + std::to_string(i + 2), flashes[i],
           i < 4 ? MomentKind::kSection : MomentKind::kAccent);
    w.WaitRetraces(frames_after[i]);
  }
  for (int j = 0; j < 16; ++j) {
    const std::uint32_t at = 12544 + 192 * static_cast<std::uint32_t>(j);
    w.WaitRetraceUntil(at);
    w.Mark("wipe " + std::to_string(j + 1), at,
           j == 0 ? MomentKind::kSection : MomentKind::kAccent);
  }
  w.WaitRetraceUntil(15616);
}

void TitleCard(Walker& w, int index) {
  const std::string name = "card " + std::to_string(index);
  const std::uint32_t start = w.Ticks();
  w.Mark(name, MomentKind::kSection);
  w.WaitRetrace();
  w.WaitRetraces(32);  // slide and fade from white
  w.SpinUntil(start + 576);
  std::uint32_t t = w.Ticks();
  w.WaitRetrace();
  w.Mark(name + " block 1", MomentKind::kAccent);
  const std::vector<std::uint32_t> delays = index == 5
                                                ? std::vector<std::uint32_t>{576, 576, 1152, 192}
                                                : std::vector<std::uint32_t>{576, 576, 1344};
  for (std::size_t b = 0; b < delays.size(); ++b) {
    w.WaitRetraceUntil(t + delays[b]);
    t = w.Ticks();
    if (b + 1 < delays.size()) {
      w.Mark(name + " block " + std::to_string(b + 2), MomentKind::kAccent);
    }
  }
}

// A part made of phases that each run frames until their length has passed.
void Phases(Walker& w, const std::string& name, std::initializer_list<std::uint32_t> lengths,
            int setup_frames, MomentKind later_kind) {
  int i = 0;
  for (std::uint32_t length : lengths) {
    const std::uint32_t start = w.Ticks();
    w.Mark(i == 0 ? name : name + " phase " + std::to_string(i + 1),
           i == 0 ? MomentKind::kSection : later_kind);
    if (i == 0) w.WaitRetraces(setup_frames);
    w.WaitRetraceUntil(start + length);
    ++i;
  }
}

void FractalZoom(Walker& w) {
  w.Mark("fractal", MomentKind::kSection);
  w.WaitRetraces(34);  // one retrace, then the card palette fades to black
  w.Mark("fractal logo", MomentKind::kAccent);
  w.WaitRetraces(195);  // the logo crosses the screen
  w.WaitRetrace();
  w.Mark("fractal curtain", MomentKind::kSection);
  w.WaitRetraces(56);
  w.Mark("fractal set", MomentKind::kSection);
  for (int frame = 0; frame < 500; ++frame) {
    w.WaitRetrace();
    if (frame == 165 || frame == 200 || frame == 240) {
      w.Mark("fractal frame " + std::to_string(frame), MomentKind::kInfo);
    }
  }
}

void Credits(Walker& w) {
  w.Mark("credits", MomentKind::kSection);
  w.WaitRetraces(33);  // the card slides out; the row pitch is set after one more retrace
  w.Mark("credits scroll", MomentKind::kInfo);
  w.WaitRetraces(2 * 1710);
  w.Mark("credits fade", MomentKind::kSection);
  w.WaitRetraces(64);
  w.Mark("end", MomentKind::kInfo);
}

// The driver's steps of the parts after the opening picture, which starts the clock.
enum Step : int {
  kCard0 = 3,
  kTunnel = 4,
  kCard1 = 5,
  kPlasma = 6,
  kCard2 = 7,
  kField = 8,
  kCard3 = 9,
  kFractal = 10,
  kCard4 = 12,
  kWarp = 13,
  kCard5 = 14,
  kCredits = 15,
};

// The whole show. Where `starts` has a step, that part begins at its recorded SyncTicks;
// otherwise where the walk through the parts before it arrives.
ShowTimeline WalkShow(double retrace_phase, const std::map<int, std::uint32_t>& starts) {
  Walker w(retrace_phase);
  const auto begin = [&](int step) {
    if (const auto found = starts.find(step); found != starts.end()) w.StartAt(found->second);
  };
  OpeningPicture(w);
  begin(kCard0);
  TitleCard(w, 0);
  begin(kTunnel);
  Phases(w, "tunnel", {1536, 1536, 1536, 1536}, 34, MomentKind::kAccent);
  begin(kCard1);
  TitleCard(w, 1);
  begin(kPlasma);
  Phases(w, "plasma", {4096, 4096, 4096}, 32, MomentKind::kSection);
  begin(kCard2);
  TitleCard(w, 2);
  begin(kField);
  Phases(w, "field", {4096}, 34, MomentKind::kSection);
  begin(kCard3);
  TitleCard(w, 3);
  begin(kFractal);
  FractalZoom(w);
  begin(kCard4);
  TitleCard(w, 4);
  begin(kWarp);
  Phases(w, "warp", {8092}, 33, MomentKind::kSection);
  begin(kCard5);
  TitleCard(w, 5);
  begin(kCredits);
  Credits(w);
  return w.Take();
}

}  // namespace

const ShowMoment& ShowTimeline::At(std::string_view label) const {
  for (const auto& m : moments) {
    if (m.label == label) return m;
  }
  Require(false, "no such moment");
  return moments.front();
}

ShowTimeline ModelShowTimeline(double retrace_phase) {
  return WalkShow(retrace_phase, {});
}

ShowTimeline RecordedShowTimeline(const std::map<int, std::uint32_t>& step_starts,
                                  double retrace_phase) {
  return WalkShow(retrace_phase, step_starts);
}

}  // namespace compose
