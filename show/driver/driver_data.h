#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "show/display/palette.h"
#include "show/driver/driver_texts.h"

namespace show {

// The driver's data segment, in this order: the farewell, the banner, the no-card box, the
// memory box, the module file name, PspSegment, and the two palette buffers of
// FadeOutCurrentPalette. The texts and the name are initialised data: they are placed in the
// program's image in conventional memory, where DOS and the player read them through far
// addresses; the rest is the driver's own state.
class DriverData {
 public:
  // Offsets of the initialised data inside the data segment.
  static constexpr std::uint16_t kFarewellOffset = 0;
  static constexpr std::uint16_t kBannerOffset = kFarewellOffset + driver_texts::kFarewell.size();
  static constexpr std::uint16_t kNoCardBoxOffset = kBannerOffset + driver_texts::kBanner.size();
  static constexpr std::uint16_t kMemoryBoxOffset =
      kNoCardBoxOffset + driver_texts::kNoCardBox.size();
  static constexpr std::uint16_t kModuleFileNameOffset =
      kMemoryBoxOffset + driver_texts::kMemoryBox.size();
  static constexpr std::uint16_t kInitialisedBytes =
      kModuleFileNameOffset + driver_texts::kModuleFileName.size();

  // The initialised part, byte for byte as the image holds it.
  static constexpr std::array<std::uint8_t, kInitialisedBytes> Initialised() {
    std::array<std::uint8_t, kInitialisedBytes> bytes{};
    std::size_t at = 0;
    for (std::string_view text :
         {driver_texts::kFarewell, driver_texts::kBanner, driver_texts::kNoCardBox,
          driver_texts::kMemoryBox, driver_texts::kModuleFileName}) {
      for (char c : text) bytes[at++] = static_cast<std::uint8_t>(c);
    }
    return bytes;
  }

  std::uint16_t PspSegment = 0;
  std::array<std::uint8_t, kDacBytes> DacReadBack{};
  std::array<std::uint8_t, kDacBytes> DacWork{};
};

}  // namespace show
