#include "machine/dos/memory_arena.h"

#include <algorithm>

namespace machine {

namespace {
constexpr std::uint8_t kMoreFollow = 'M';
constexpr std::uint8_t kLastBlock = 'Z';
constexpr std::uint32_t kNameOffset = 8;
constexpr std::uint32_t kNameLength = 8;

std::uint32_t Linear(std::uint32_t segment) {
  return segment << 4;
}
}  // namespace

void MemoryArena::Reset(std::uint16_t first_mcb, std::uint16_t end_segment) {
  first_mcb_ = first_mcb;
  end_segment_ = end_segment;
  memory_.Fill(Linear(first_mcb), 16, 0);
  WriteMcb(Block{first_mcb, kLastBlock, kFreeOwner,
                 static_cast<std::uint16_t>(end_segment - first_mcb - 1)});
}

MemoryArena::Block MemoryArena::ReadMcb(std::uint16_t mcb) {
  std::uint32_t at = Linear(mcb);
  return Block{mcb, memory_.Read8(at), memory_.Read16(at + 1), memory_.Read16(at + 3)};
}

void MemoryArena::WriteMcb(const Block& block) {
  std::uint32_t at = Linear(block.mcb);
  memory_.Write8(at, block.signature);
  memory_.Write16(at + 1, block.owner);
  memory_.Write16(at + 3, block.paragraphs);
}

std::expected<std::vector<MemoryArena::Block>, MemoryArena::Failure> MemoryArena::Walk() {
  std::vector<Block> blocks;
  std::uint32_t mcb = first_mcb_;
  for (;;) {
    if (mcb >= end_segment_) return std::unexpected(Failure{DosError::kArenaTrashed});
    Block block = ReadMcb(static_cast<std::uint16_t>(mcb));
    if (block.signature != kMoreFollow && block.signature != kLastBlock) {
      return std::unexpected(Failure{DosError::kArenaTrashed});
    }
    std::uint32_t next = mcb + 1 + block.paragraphs;
    if (next > end_segment_) return std::unexpected(Failure{DosError::kArenaTrashed});
    if (block.free() && !blocks.empty() && blocks.back().free()) {
      Block& previous = blocks.back();
      previous.paragraphs = static_cast<std::uint16_t>(previous.paragraphs + 1 + block.paragraphs);
      previous.signature = block.signature;
      WriteMcb(previous);
    } else {
      blocks.push_back(block);
    }
    if (block.signature == kLastBlock) return blocks;
    mcb = next;
  }
}

void MemoryArena::Split(Block& block, std::uint16_t paragraphs) {
  if (block.paragraphs > paragraphs) {
    Block rest{static_cast<std::uint16_t>(block.mcb + 1 + paragraphs), block.signature, kFreeOwner,
               static_cast<std::uint16_t>(block.paragraphs - paragraphs - 1)};
    memory_.Fill(Linear(rest.mcb), 16, 0);
    WriteMcb(rest);
    block.signature = kMoreFollow;
  }
  block.paragraphs = paragraphs;
  WriteMcb(block);
}

std::expected<std::uint16_t, MemoryArena::Failure> MemoryArena::Allocate(std::uint16_t paragraphs,
                                                                         std::uint16_t owner) {
  auto blocks = Walk();
  if (!blocks) return std::unexpected(blocks.error());
  std::uint16_t largest = 0;
  for (Block& block : *blocks) {
    if (!block.free()) continue;
    if (block.paragraphs >= paragraphs) {
      block.owner = owner;
      Split(block, paragraphs);
      return static_cast<std::uint16_t>(block.mcb + 1);
    }
    largest = std::max(largest, block.paragraphs);
  }
  return std::unexpected(Failure{DosError::kInsufficientMemory, largest});
}

std::expected<void, MemoryArena::Failure> MemoryArena::Free(std::uint16_t segment) {
  auto blocks = Walk();
  if (!blocks) return std::unexpected(blocks.error());
  auto block = std::ranges::find(*blocks, static_cast<std::uint16_t>(segment - 1), &Block::mcb);
  if (block == blocks->end()) return std::unexpected(Failure{DosError::kInvalidBlock});
  block->owner = kFreeOwner;
  WriteMcb(*block);
  return {};
}

std::expected<void, MemoryArena::Failure> MemoryArena::Resize(std::uint16_t segment,
                                                              std::uint16_t paragraphs) {
  auto blocks = Walk();
  if (!blocks) return std::unexpected(blocks.error());
  auto block = std::ranges::find(*blocks, static_cast<std::uint16_t>(segment - 1), &Block::mcb);
  if (block == blocks->end()) return std::unexpected(Failure{DosError::kInvalidBlock});
  if (paragraphs > block->paragraphs) {
    auto next = block + 1;
    if (next != blocks->end() && next->free()) {
      block->paragraphs = static_cast<std::uint16_t>(block->paragraphs + 1 + next->paragraphs);
      block->signature = next->signature;
    }
    if (paragraphs > block->paragraphs) {
      WriteMcb(*block);
      return std::unexpected(Failure{DosError::kInsufficientMemory, block->paragraphs});
    }
  }
  Split(*block, paragraphs);
  (void)Walk();  // joins a freed tail with a free block after it
  return {};
}

void MemoryArena::FreeOwnedBy(std::uint16_t owner) {
  auto blocks = Walk();
  if (!blocks) return;
  for (Block& block : *blocks) {
    if (block.owner != owner) continue;
    block.owner = kFreeOwner;
    WriteMcb(block);
  }
  (void)Walk();
}

void MemoryArena::SetName(std::uint16_t segment, std::string_view name) {
  std::uint32_t at = Linear(static_cast<std::uint16_t>(segment - 1)) + kNameOffset;
  for (std::uint32_t i = 0; i < kNameLength; ++i) {
    memory_.Write8(at + i, i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
  }
}

}  // namespace machine
