#pragma once

#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

#include "machine/dos/dos_error.h"
#include "machine/memory.h"

namespace machine {

// DOS memory blocks: the chain of memory control blocks (MCBs) in conventional memory.
//
// Each block is preceded by a one-paragraph MCB: 'M' (another block follows) or 'Z' (the
// last), the owner's PSP segment (0 = free), the size in paragraphs without the MCB, and at
// offset 8 an optional program name. The chain lives in machine memory, so a program that
// overwrites an MCB corrupts it exactly as on DOS (error 7 on the next walk).
class MemoryArena {
 public:
  static constexpr std::uint16_t kFreeOwner = 0;

  struct Block {
    std::uint16_t mcb = 0;  // segment of the MCB; the block starts at mcb + 1
    std::uint8_t signature = 0;
    std::uint16_t owner = 0;
    std::uint16_t paragraphs = 0;
    bool free() const { return owner == kFreeOwner; }
  };

  // A refused request: the error and, for 8, the most that could have been had.
  struct Failure {
    DosError error;
    std::uint16_t available = 0;
  };

  explicit MemoryArena(Memory& memory) : memory_(memory) {}

  // Lays out one free block from `first_mcb` up to `end_segment` (exclusive).
  void Reset(std::uint16_t first_mcb, std::uint16_t end_segment);

  // int 21h 48h: first fit; returns the block's segment, or 8 with the largest free size.
  std::expected<std::uint16_t, Failure> Allocate(std::uint16_t paragraphs, std::uint16_t owner);
  // int 21h 49h.
  std::expected<void, Failure> Free(std::uint16_t segment);
  // int 21h 4Ah: shrinks in place, or grows into the free block after it. When growing fails
  // the block is grown as far as it can be (as DOS 2.1-6.0 do) and the failure carries that
  // size.
  std::expected<void, Failure> Resize(std::uint16_t segment, std::uint16_t paragraphs);
  // Frees every block of a terminating program.
  void FreeOwnedBy(std::uint16_t owner);

  // Walks the chain, joining neighbouring free blocks as DOS does; error 7 if it is broken.
  std::expected<std::vector<Block>, Failure> Walk();

  // Writes a program name into the MCB of the block at `segment` (DOS 4+ field, 8 bytes).
  void SetName(std::uint16_t segment, std::string_view name);

 private:
  Block ReadMcb(std::uint16_t mcb);
  void WriteMcb(const Block& block);
  // Cuts `block` down to `paragraphs`, leaving the rest as a free block behind it.
  void Split(Block& block, std::uint16_t paragraphs);

  Memory& memory_;
  std::uint16_t first_mcb_ = 0;
  std::uint16_t end_segment_ = 0;
};

}  // namespace machine
