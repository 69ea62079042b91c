#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "machine/cpu.h"

namespace show {

class Player;

// The part's data segment, in its order.
struct TunnelData {
  std::uint16_t TunnelPage = 0xA000;    // PageSegment of the page drawn or shown next
  std::uint16_t TunnelOffset = 0x0101;  // added to every non-zero table word
  std::span<const std::uint16_t> TunnelTable;
  std::span<const std::uint8_t> TunnelTexture;  // 128 x 128, colours 1..254
  std::span<const std::uint8_t> TunnelPalette;  // 256 entries, entry 0 black
  std::array<std::uint8_t, 768> WorkPalette{};  // what the fade uploads
};

// A flight through a round tunnel on a 160 x 100 grid of 2 x 4-pixel cells: the table gives
// every cell a place in the mirrored texture map, and one offset added to it each frame makes
// the walls stream towards the viewer, and in later phases turn. Fades in from white, then
// four motion phases of 1536 SyncTicks each.
class TextureTunnel {
 public:
  static constexpr std::uint16_t kMapParagraphs = 4096;
  static constexpr std::uint32_t kPhaseTicks = 1536;
  // TunnelOffset's increment per frame in each phase: depth in the high byte, angle in the low.
  static constexpr std::array<std::uint16_t, 4> kPhaseIncrements = {0x0100, 0x0101, 0x0201, 0x01FF};

  TextureTunnel(machine::Cpu& cpu, Player& player);

  // The part's entry. Leaves the tunnel palette, the page shown last, 80-byte rows, 2 scan
  // lines per row and map mask 0Ch. Without its 64 KB block it draws nothing and leaves that
  // state at once.
  void Run();

  const TunnelData& data() const { return data_; }

 private:
  std::uint32_t SyncTicks() const;
  // Frames until SyncTicks - start is no longer below kPhaseTicks, checked after each frame.
  void RunPhase(std::uint16_t map_segment, std::uint16_t increment, std::uint32_t start);
  // The screen state of the part's exit, for when the part cannot run.
  void LeaveWithoutTunnel();

  machine::Cpu& cpu_;
  Player& player_;
  TunnelData data_;
};

}  // namespace show
