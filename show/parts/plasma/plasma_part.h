#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "machine/cpu.h"
#include "show/display/picture_decoder.h"
#include "show/parts/plasma/plasma_drawing.h"

namespace show {

class Player;

// The part's data segment.
struct PlasmaData {
  std::uint16_t PlasmaPage = 0xA000;  // PageSegment of the page drawn or shown next
  std::array<std::uint16_t, 4> PlasmaPhases = {768, 768, 768, 768};  // P1..P4, 0..1023
  std::span<const std::int8_t> PlasmaSine;                           // 1024 entries, amplitude 48
  std::span<const std::uint8_t> PlasmaPalette;                       // 144 entries, entry 0 black
  std::array<std::uint8_t, 432> WorkPalette{};                       // what the fades upload
  std::span<const std::uint8_t> PlasmaTextureA;                      // 128 x 128, values 0..31
  std::span<const std::uint8_t> PlasmaTextureB;                      // 128 x 128, values 1..64
  std::span<const std::uint8_t> PlasmaPicture;  // PackedPicture of 110 x 100 colours
};

// A picture slides in from the left while the screen fades from white; then, for three phases
// of 4096 SyncTicks, the screen right of a staircase edge shows two layers of one texture map
// drifting over each other on sine paths, combined pixel by pixel. Phases 2 and 3 start with a
// white flash, change the texture or the combination, and fade back in.
class PlasmaPart {
 public:
  static constexpr std::uint16_t kMapParagraphs = 4096;
  static constexpr std::uint32_t kPhaseTicks = 4096;
  static constexpr int kPaletteEntries = 144;
  static constexpr int kPictureWidth = 110;
  static constexpr int kPictureHeight = 100;
  // View positions of the slide-in, used from the last to the first.
  static constexpr std::array<std::uint16_t, 32> kPlasmaSlide = {
      0,  1,  2,  4,  6,  9,   12,  15,  19,  24,  28,  34,  39,  45,  52,  59,
      66, 73, 81, 89, 97, 106, 114, 123, 133, 142, 151, 161, 171, 180, 190, 200};

  struct Phase {
    PlasmaCombine combine;
    std::array<std::uint16_t, 4> increments;  // of P1..P4 per frame
  };
  static constexpr std::array<Phase, 3> kPhases = {{
      {PlasmaCombine::kSum, {16, 28, 20, 15}},
      {PlasmaCombine::kSum, {10, 7, 6, 13}},
      {PlasmaCombine::kOr, {14, 5, 5, 13}},
  }};

  PlasmaPart(machine::Cpu& cpu, Player& player);

  // The part's entry. Leaves the plasma palette in DAC entries 0..143, the page shown last
  // with panning 0, 4 scan lines per row and map mask 0Ch. Without its 64 KB block it draws
  // nothing and leaves that state at once.
  void Run();

  const PlasmaData& data() const { return data_; }
  // The layers' origins for the current phase words.
  PlasmaOrigins Origins() const;

 private:
  std::uint32_t SyncTicks() const;
  // The picture from the block into both pages, left of the plasma, each pixel 2 wide.
  void CopyPicture(std::uint16_t block);
  // Flip to the hidden page, draw into it, move the phase words on.
  void DrawNextFrame(std::uint16_t map_segment, const Phase& phase);
  // Frames until SyncTicks - start is no longer below kPhaseTicks, checked after each frame.
  void RunFrames(std::uint16_t map_segment, const Phase& phase, std::uint32_t start);
  // The flash, the map changed by `change_map`, and 32 frames that fade in from white.
  template <typename ChangeMap>
  void FlashInto(std::uint16_t map_segment, const Phase& phase, ChangeMap&& change_map);
  // The screen state of the part's exit, for when the part cannot run.
  void LeaveWithoutPlasma();

  machine::Cpu& cpu_;
  Player& player_;
  PictureDecoder decoder_;
  PlasmaData data_;
};

}  // namespace show
