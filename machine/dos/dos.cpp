#include "machine/dos/dos.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/environment.h"
#include "machine/stop.h"

namespace machine {

namespace {

constexpr std::uint8_t kDosVector = 0x21;
// DOS 3+ cannot take an environment block larger than 32 KB.
constexpr std::size_t kMaxEnvironmentBytes = 0x8000;
// A 09h string runs at most to the end of its segment; a path at most 128 bytes.
constexpr std::uint32_t kMaxPrintBytes = 0x10000;
constexpr std::uint32_t kMaxPathBytes = 128;
constexpr std::uint16_t kHighestSegment = 0xA000;

// PSP layout.
constexpr std::uint16_t kPspParagraphs = 0x10;
constexpr std::uint32_t kPspBlockEnd = 0x02;
constexpr std::uint32_t kPspParent = 0x16;
constexpr std::uint32_t kPspJobFileTable = 0x18;
constexpr std::uint32_t kPspEnvironment = 0x2C;
constexpr std::uint32_t kPspJobFileTableSize = 0x32;
constexpr std::uint32_t kPspJobFileTablePointer = 0x34;
constexpr std::uint32_t kPspDosCall = 0x50;
constexpr std::uint32_t kPspFcb1 = 0x5C;
constexpr std::uint32_t kPspFcb2 = 0x6C;
constexpr std::uint32_t kPspCommandTail = 0x80;
constexpr std::uint8_t kJobFileTableEntries = 20;
constexpr std::uint8_t kClosedHandle = 0xFF;

std::uint32_t Linear(std::uint16_t segment, std::uint16_t offset) {
  return FarPtr{offset, segment}.Linear();
}

std::uint32_t Paragraphs(std::uint64_t bytes) {
  return static_cast<std::uint32_t>((bytes + 15) / 16);
}

void Succeed(Registers& regs) {
  regs.carry = false;
}

void Fail(Registers& regs, DosError error) {
  regs.ax = static_cast<std::uint16_t>(error);
  regs.carry = true;
}

void Fail(Registers& regs, const MemoryArena::Failure& failure) {
  Fail(regs, failure.error);
  if (failure.error == DosError::kInsufficientMemory) regs.bx = failure.available;
}

}  // namespace

Dos::Dos(Cpu& cpu, const MachineConfig& config)
    : cpu_(cpu),
      config_(config),
      console_(cpu, config.text_output),
      arena_(cpu.memory()),
      files_(config.data_dir) {
  cpu_.WriteVector(kDosVector,
                   cpu_.RegisterHandler("DOS int 21h", [this](Registers& r) { Service(r); }));
  // At the prompt, before a program starts, all memory above DOS is free.
  arena_.Reset(kFirstMcbSegment, TopOfMemory());
}

std::uint16_t Dos::TopOfMemory() const {
  std::uint64_t top =
      std::min<std::uint64_t>(std::uint64_t{config_.dos_memory_kb} * 64, kHighestSegment);
  if (top < kFirstMcbSegment + 2u) {
    throw std::invalid_argument("DOS needs more than " + std::to_string(kFirstMcbSegment / 64) +
                                " KB of conventional memory (configured: " +
                                std::to_string(config_.dos_memory_kb) + " KB)");
  }
  return static_cast<std::uint16_t>(top);
}

Registers Dos::StartProgram() {
  std::optional<Registers> regs = LoadProgram();
  if (!regs) {
    throw std::runtime_error("Program too big to fit in memory: it needs " +
                             std::to_string(ProgramNeedsKb()) + " KB, " +
                             std::to_string(config_.dos_memory_kb) + " KB are configured");
  }
  return *regs;
}

std::optional<Registers> Dos::StartFromPrompt() {
  std::optional<Registers> regs = LoadProgram();
  if (!regs) {
    // COMMAND.COM's answer when EXEC fails for want of memory.
    constexpr std::string_view kTooBig = "Program too big to fit in memory\r\n";
    console_.Write(
        std::span(reinterpret_cast<const std::uint8_t*>(kTooBig.data()), kTooBig.size()));
  }
  return regs;
}

std::uint16_t Dos::EnvironmentParagraphs() const {
  return static_cast<std::uint16_t>(Paragraphs(BuildEnvironment(config_, kProgramPath).size()));
}

std::uint32_t Dos::ProgramParagraphs() const {
  std::uint32_t stack_bytes =
      config_.program_stack_bytes == 0 ? 0x10000 : config_.program_stack_bytes;
  return kPspParagraphs + Paragraphs(config_.program_image_bytes) + Paragraphs(stack_bytes);
}

std::uint32_t Dos::ProgramNeedsKb() const {
  // DOS's own area, the environment's block and the program's, each behind its MCB.
  std::uint32_t top = kFirstMcbSegment + 1u + EnvironmentParagraphs() + 1u + ProgramParagraphs();
  return (top + 63) / 64;
}

std::optional<Registers> Dos::LoadProgram() {
  files_.CloseAll();
  arena_.Reset(kFirstMcbSegment, TopOfMemory());

  std::vector<std::uint8_t> environment = BuildEnvironment(config_, kProgramPath);
  if (environment.size() > kMaxEnvironmentBytes) {
    throw std::runtime_error("the environment block is larger than 32 KB");
  }
  auto environment_paragraphs = static_cast<std::uint16_t>(Paragraphs(environment.size()));
  // The environment's block comes first; the program's PSP starts the block after it.
  auto psp = static_cast<std::uint16_t>(kFirstMcbSegment + 1 + environment_paragraphs + 1);
  current_psp_ = psp;
  auto environment_segment = arena_.Allocate(environment_paragraphs, psp);
  std::uint16_t free_paragraphs = 0;
  if (environment_segment) {
    Memory& memory = cpu_.memory();
    memory.Fill(Linear(*environment_segment, 0), environment_paragraphs * 16u, 0);
    memory.WriteBlock(Linear(*environment_segment, 0), environment);
    // An EXE asking for the most memory gets the largest free block: all that is left.
    free_paragraphs = arena_.Allocate(0xFFFF, psp).error().available;
  }

  std::uint32_t image_paragraphs = Paragraphs(config_.program_image_bytes);
  std::uint32_t stack_bytes =
      config_.program_stack_bytes == 0 ? 0x10000 : config_.program_stack_bytes;
  if (!environment_segment || free_paragraphs < ProgramParagraphs()) {
    // EXEC fails with error 8; nothing of the program stays in memory.
    current_psp_ = kDosOwner;
    arena_.Reset(kFirstMcbSegment, TopOfMemory());
    return std::nullopt;
  }
  arena_.Allocate(free_paragraphs, psp);
  arena_.SetName(psp, kProgramName);
  WritePsp(psp, static_cast<std::uint16_t>(psp + free_paragraphs), *environment_segment);

  Registers regs;
  regs.ds = regs.es = psp;
  regs.ss = static_cast<std::uint16_t>(psp + kPspParagraphs + image_paragraphs);
  regs.sp = static_cast<std::uint16_t>(stack_bytes);
  // A program starts with interrupts enabled, even after an earlier one left them off.
  if (!cpu_.InterruptsEnabled()) cpu_.Sti();
  return regs;
}

void Dos::WritePsp(std::uint16_t psp, std::uint16_t block_end, std::uint16_t environment) {
  Memory& memory = cpu_.memory();
  std::uint32_t base = Linear(psp, 0);
  memory.Fill(base, 0x100, 0);
  memory.Write8(base, 0xCD);  // int 20h
  memory.Write8(base + 1, 0x20);
  memory.Write16(base + kPspBlockEnd, block_end);
  // Saved terminate, Ctrl-Break and critical-error vectors.
  for (auto [offset, vector] :
       {std::pair{0x0Au, 0x22}, std::pair{0x0Eu, 0x23}, std::pair{0x12u, 0x24}}) {
    FarPtr saved = cpu_.ReadVector(static_cast<std::uint8_t>(vector));
    memory.Write16(base + offset, saved.offset);
    memory.Write16(base + offset + 2, saved.segment);
  }
  // Started from no shell: its own parent, as a command interpreter is.
  memory.Write16(base + kPspParent, psp);
  const std::array<std::uint8_t, 5> standard_handles = {1, 1, 1, 0, 2};
  for (std::uint32_t i = 0; i < kJobFileTableEntries; ++i) {
    memory.Write8(base + kPspJobFileTable + i,
                  i < standard_handles.size() ? standard_handles[i] : kClosedHandle);
  }
  memory.Write16(base + kPspEnvironment, environment);
  memory.Write16(base + kPspJobFileTableSize, kJobFileTableEntries);
  memory.Write16(base + kPspJobFileTablePointer, kPspJobFileTable);
  memory.Write16(base + kPspJobFileTablePointer + 2, psp);
  memory.Write8(base + kPspDosCall, 0xCD);  // int 21h; retf
  memory.Write8(base + kPspDosCall + 1, 0x21);
  memory.Write8(base + kPspDosCall + 2, 0xCB);
  memory.Fill(base + kPspFcb1 + 1, 11, ' ');
  memory.Fill(base + kPspFcb2 + 1, 11, ' ');
  memory.Write8(base + kPspCommandTail, 0);  // empty command tail
  memory.Write8(base + kPspCommandTail + 1, 0x0D);
}

void Dos::SetJobFileEntry(std::uint16_t handle, std::uint8_t entry) {
  if (current_psp_ == kDosOwner || handle >= kJobFileTableEntries) return;
  cpu_.memory().Write8(Linear(current_psp_, static_cast<std::uint16_t>(kPspJobFileTable + handle)),
                       entry);
}

void Dos::Service(Registers& regs) {
  switch (regs.ah()) {
    case 0x09:
      return PrintString(regs);
    case 0x25:
      cpu_.WriteVector(regs.al(), FarPtr{regs.dx, regs.ds});
      return Succeed(regs);
    case 0x35: {
      FarPtr vector = cpu_.ReadVector(regs.al());
      regs.es = vector.segment;
      regs.bx = vector.offset;
      return Succeed(regs);
    }
    case 0x3D:
      return OpenFile(regs);
    case 0x3E:
      return CloseFile(regs);
    case 0x3F:
      return ReadFile(regs);
    case 0x42:
      return SeekFile(regs);
    case 0x48:
      return AllocateMemory(regs);
    case 0x49:
      return FreeMemory(regs);
    case 0x4A:
      return ResizeMemory(regs);
    case 0x4C:
      Terminate(regs);
    case 0x62:
      regs.bx = current_psp_;
      return Succeed(regs);
    default:
      return Fail(regs, DosError::kInvalidFunction);
  }
}

void Dos::PrintString(Registers& regs) {
  Memory& memory = cpu_.memory();
  std::vector<std::uint8_t> text;
  for (std::uint32_t i = 0; i < kMaxPrintBytes; ++i) {
    std::uint8_t character = memory.Read8(Linear(regs.ds, static_cast<std::uint16_t>(regs.dx + i)));
    if (character == '$') break;
    text.push_back(character);
  }
  console_.Write(text);
  regs.set_al('$');
  Succeed(regs);
}

void Dos::OpenFile(Registers& regs) {
  Memory& memory = cpu_.memory();
  std::string name;
  for (std::uint32_t i = 0;; ++i) {
    if (i == kMaxPathBytes) return Fail(regs, DosError::kPathNotFound);
    std::uint8_t character = memory.Read8(Linear(regs.ds, static_cast<std::uint16_t>(regs.dx + i)));
    if (character == 0) break;
    name.push_back(static_cast<char>(character));
  }
  auto handle = files_.Open(name, regs.al());
  if (!handle) return Fail(regs, handle.error());
  SetJobFileEntry(*handle, static_cast<std::uint8_t>(*handle));
  regs.ax = *handle;
  Succeed(regs);
}

void Dos::CloseFile(Registers& regs) {
  auto closed = files_.Close(regs.bx);
  if (!closed) return Fail(regs, closed.error());
  SetJobFileEntry(regs.bx, kClosedHandle);
  Succeed(regs);
}

void Dos::ReadFile(Registers& regs) {
  std::vector<std::uint8_t> buffer(regs.cx);
  auto count = files_.Read(regs.bx, buffer);
  if (!count) return Fail(regs, count.error());
  // Through the address space: a read into the VGA window or past 1 MB lands where a CPU's
  // stores would.
  cpu_.memory().WriteBlock(Linear(regs.ds, regs.dx), std::span(buffer).first(*count));
  regs.ax = static_cast<std::uint16_t>(*count);
  Succeed(regs);
}

void Dos::SeekFile(Registers& regs) {
  auto offset = static_cast<std::int32_t>((std::uint32_t{regs.cx} << 16) | regs.dx);
  auto position = files_.Seek(regs.bx, regs.al(), offset);
  if (!position) return Fail(regs, position.error());
  regs.dx = static_cast<std::uint16_t>(*position >> 16);
  regs.ax = static_cast<std::uint16_t>(*position);
  Succeed(regs);
}

void Dos::AllocateMemory(Registers& regs) {
  auto segment = arena_.Allocate(regs.bx, current_psp_);
  if (!segment) return Fail(regs, segment.error());
  regs.ax = *segment;
  Succeed(regs);
}

void Dos::FreeMemory(Registers& regs) {
  auto freed = arena_.Free(regs.es);
  if (!freed) return Fail(regs, freed.error());
  Succeed(regs);
}

void Dos::ResizeMemory(Registers& regs) {
  auto resized = arena_.Resize(regs.es, regs.bx);
  if (!resized) return Fail(regs, resized.error());
  Succeed(regs);
}

void Dos::Terminate(Registers& regs) {
  files_.CloseAll();
  arena_.FreeOwnedBy(current_psp_);
  current_psp_ = kDosOwner;
  throw Stop{Stop::Reason::kProgramExit, regs.al()};
}

}  // namespace machine
