#pragma once

#include <cstdint>
#include <optional>

#include "machine/cpu.h"
#include "machine/dos/console.h"
#include "machine/dos/file_table.h"
#include "machine/dos/memory_arena.h"
#include "machine/machine_config.h"

namespace machine {

// DOS (int 21h): text output, memory blocks, files of one host folder, exit; the PSP and
// environment block of the program it starts.
//
// Functions: 09h print, 25h/35h set/get vector, 3Dh/3Eh/3Fh/42h files, 48h/49h/4Ah memory,
// 4Ch exit, 62h current PSP. Any other function fails with error 1.
class Dos {
 public:
  // The program's name as DOS shows it (MCB name, last string of the environment).
  static constexpr std::string_view kProgramName = "PLONDRJK";
  static constexpr std::string_view kProgramPath = "C:\\PLONDRJK.EXE";
  // DOS itself, its data and buffers end here; the first MCB follows.
  static constexpr std::uint16_t kFirstMcbSegment = 0x0700;
  // Owner of memory that belongs to DOS.
  static constexpr std::uint16_t kDosOwner = 0x0008;

  Dos(Cpu& cpu, const MachineConfig& config);

  // Loads the program: environment block, PSP, and the memory block it starts owning (the
  // largest, i.e. all free memory, as for an EXE asking for the most). Returns the registers
  // the program starts with: DS = ES = PSP, SS:SP the top of its stack; interrupts enabled.
  // Throws std::runtime_error when the program does not fit in the configured memory.
  Registers StartProgram();

  // The program started from the prompt: as StartProgram, but a program that does not fit
  // gets the shell's message on the console and is not started (nothing).
  std::optional<Registers> StartFromPrompt();

  // The least conventional memory, in KB, in which the program fits.
  std::uint32_t ProgramNeedsKb() const;

  // PSP segment of the running program (DOS's own owner before a program starts).
  std::uint16_t CurrentPsp() const { return current_psp_; }

 private:
  void Service(Registers& regs);
  void PrintString(Registers& regs);
  void OpenFile(Registers& regs);
  void CloseFile(Registers& regs);
  void ReadFile(Registers& regs);
  void SeekFile(Registers& regs);
  void AllocateMemory(Registers& regs);
  void FreeMemory(Registers& regs);
  void ResizeMemory(Registers& regs);
  [[noreturn]] void Terminate(Registers& regs);

  std::uint16_t TopOfMemory() const;
  // As StartProgram; nothing when the program does not fit.
  std::optional<Registers> LoadProgram();
  std::uint16_t EnvironmentParagraphs() const;
  std::uint32_t ProgramParagraphs() const;
  void WritePsp(std::uint16_t psp, std::uint16_t block_end, std::uint16_t environment);
  void SetJobFileEntry(std::uint16_t handle, std::uint8_t entry);

  Cpu& cpu_;
  const MachineConfig& config_;
  DosConsole console_;
  MemoryArena arena_;
  FileTable files_;
  std::uint16_t current_psp_ = kDosOwner;
};

}  // namespace machine
