/*
 * Runs the plasma part from start to finish. It whitens the screen, decodes the picture into one
 * DOS block, copies the picture into both pages and builds the texture map in that same block.
 * Then it slides the picture in while fading from white and runs three timed phases. Every frame
 * shows the page drawn last, waits for the retrace and draws into the other page while the four
 * phase words advance. Phases 2 and 3 rebuild the map under a white DAC and fade back in.
 */
#include "show/parts/plasma/plasma_part.h"

#include "plasma/plasma_picture_data.h"
#include "plasma/plasma_sine_data.h"
#include "plasma/plasma_texture_a_data.h"
#include "plasma/plasma_texture_b_data.h"
#include "show/display/palette.h"
#include "show/display/vga_recipes.h"
#include "show/module/dos_memory.h"
#include "show/parts/plasma/plasma_map.h"
#include "show/player/player.h"

namespace show {

PlasmaPart::PlasmaPart(machine::Cpu& cpu, Player& player)
    : cpu_(cpu), player_(player), decoder_(cpu) {
  data_.PlasmaSine = data::kPlasmaSine;
  data_.PlasmaPalette = data::kPlasmaPicturePalette;
  data_.PlasmaTextureA = data::kPlasmaTextureAPixels;
  data_.PlasmaTextureB = data::kPlasmaTextureBPixels;
  data_.PlasmaPicture = data::kPlasmaPicturePacked;
}

std::uint32_t PlasmaPart::SyncTicks() const {
  return player_.data().SyncTicks;
}

PlasmaOrigins PlasmaPart::Origins() const {
  // Each origin is the sine value at one phase word: words 1 and 3 feed the +78 terms and words 0
  // and 2 the +48 terms. For example, a sine value of -10 at PlasmaPhases[1] gives a first field
  // of 68.
  const auto s = [this](int i) { return int{data_.PlasmaSine[data_.PlasmaPhases[i]]}; };
  return {s(1) + 78, s(0) + 48, s(3) + 78, s(2) + 48};
}

void PlasmaPart::Run() {
  // Phase 1 counts from here: the set-up and the slide-in are part of it.
  const std::uint32_t entry = SyncTicks();
  FillDac(cpu_, 63, kPaletteEntries);
  // Both pages and more turn colour 1, white at this moment.
  SetMapMask(cpu_, 0x0F);
  // With all four planes enabled, this fill reaches both pages at once.
  cpu_.memory().Fill(std::uint32_t{kVideoSegment} << 4, 64000, 1);
  const auto block = DosAllocate(cpu_, kMapParagraphs);
  if (!block) {
    LeaveWithoutPlasma();
    return;
  }
  // The picture occupies the block before the map is built there, so CopyPicture must run in
  // between.
  decoder_.Decode(data_.PlasmaPicture, {0, *block});
  CopyPicture(*block);
  BuildPlasmaMap(cpu_.memory(), *block, data_.PlasmaTextureB, 0);
  SetRowRepeat(cpu_, 3);  // 100 rows of 4 scan lines

  // The view moves from pixel 200 of the wide rows to pixel 0: the picture slides in.
  for (int j = 31; j >= 0; --j) {
    ComputeFadeStep(FadeFromWhite, data_.PlasmaPalette, data_.WorkPalette,
                    static_cast<unsigned>(j));
    PanToPixel(cpu_, kPlasmaSlide[j]);
    UploadPalette(cpu_, 0, data_.WorkPalette);
  }
  // The count starts from entry, so the set-up and the slide-in use up part of phase 1's ticks.
  RunFrames(*block, kPhases[0], entry);

  FlashInto(*block, kPhases[1],
            [&] { BuildPlasmaMap(cpu_.memory(), *block, data_.PlasmaTextureA, 1); });
  FlashInto(*block, kPhases[2], [&] { LowerPlasmaMap(cpu_.memory(), *block); });

  (void)DosFree(cpu_, *block);
}

void PlasmaPart::CopyPicture(std::uint16_t block) {
  machine::Memory& memory = cpu_.memory();
  const std::uint32_t picture = std::uint32_t{block} << 4;
  const std::uint32_t page0 = std::uint32_t{kVideoSegment} << 4;
  const std::uint32_t page1 = page0 + (kFlip16000 << 4);
  PlanePairs(cpu_, [&](int pass) {
    for (std::uint32_t r = 0; r < kPictureHeight; ++r) {
      for (std::uint32_t k = 0; k < kPictureWidth / 2; ++k) {
        // Pass 0 reads the even picture columns and pass 1 the odd ones. For example, pass 1 with
        // k = 3 reads column 7 into byte 3 of the row.
        const std::uint8_t pixel = memory.Read8(picture + kPictureWidth * r + 2 * k + pass);
        memory.Write8(page0 + kPlasmaPitch * r + k, pixel);
        // Both pages get the same copy, so the picture stays put while frames flip between them.
        memory.Write8(page1 + kPlasmaPitch * r + k, pixel);
      }
    }
  });
}

void PlasmaPart::DrawNextFrame(std::uint16_t map_segment, const Phase& phase) {
  // The page is flipped before drawing, so the frame goes into the page not on screen.
  data_.PlasmaPage ^= kFlip16000;
  DrawPlasmaFrame(cpu_, map_segment, data_.PlasmaPage, Origins(), phase.combine);
  // The mask keeps each word in 0..1023, the sine table's range. For example, 1020 + 16 = 1036
  // becomes 12.
  for (int i = 0; i < 4; ++i)
    data_.PlasmaPhases[i] = (data_.PlasmaPhases[i] + phase.increments[i]) & 0x3FF;
}

void PlasmaPart::RunFrames(std::uint16_t map_segment, const Phase& phase, std::uint32_t start) {
  do {
    ShowPage(cpu_, data_.PlasmaPage);  // the page drawn last
    WaitRetrace(cpu_);
    DrawNextFrame(map_segment, phase);
  } while (static_cast<std::int32_t>(SyncTicks() - start) < static_cast<std::int32_t>(kPhaseTicks));
}

template <typename ChangeMap>
void PlasmaPart::FlashInto(std::uint16_t map_segment, const Phase& phase, ChangeMap&& change_map) {
  // The flash, the map rebuild and the fade are part of the phase's time.
  const std::uint32_t start = SyncTicks();
  WaitRetrace(cpu_);
  FillDac(cpu_, 63, kPaletteEntries);
  change_map();
  // The fade starts one step below the flash's pure white.
  for (int j = 31; j >= 0; --j) {
    ShowPage(cpu_, data_.PlasmaPage);
    ComputeFadeStep(FadeFromWhite, data_.PlasmaPalette, data_.WorkPalette,
                    static_cast<unsigned>(j));
    WaitRetrace(cpu_);
    UploadPalette(cpu_, 0, data_.WorkPalette);
    DrawNextFrame(map_segment, phase);
  }
  RunFrames(map_segment, phase, start);
}

void PlasmaPart::LeaveWithoutPlasma() {
  SetRowRepeat(cpu_, 3);
  PanToPixel(cpu_, 0);  // display start 0, panning 0
  // The plasma palette is uploaded directly with no fade, matching the exit state that Run
  // documents.
  UploadPalette(cpu_, 0, data_.PlasmaPalette);
  SetMapMask(cpu_, 0x0C);
}

}  // namespace show
