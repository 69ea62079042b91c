#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "machine/machine.h"
#include "tests/dos/dos_test_support.h"

namespace machine {
namespace {

using testing_support::Dos;
using testing_support::Function;
using testing_support::Peek;
using testing_support::Poke;

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A data folder with two files, a subfolder, and a file next to the folder that the program
// must never reach.
class DosFiles : public ::testing::Test {
 protected:
  DosFiles() : root_(std::filesystem::path(::testing::TempDir()) / UniqueName()) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "data" / "sub");
    WriteFile(root_ / "outside.dat", "secret");
    WriteFile(root_ / "data" / "zmr-plon.dat", kModule);
    WriteFile(root_ / "data" / "Notes.TXT", "notes");
    WriteFile(root_ / "data" / "sub" / "x", "hidden");
    MachineConfig config;
    config.ultrasound.reset();
    config.data_dir = root_ / "data";
    pc_ = std::make_unique<Machine>(config);
    scratch_ = static_cast<std::uint16_t>(pc_->dos().StartProgram().ds + 0x10);
  }
  ~DosFiles() override { std::filesystem::remove_all(root_); }

  static std::string UniqueName() {
    return std::string("dos_files_") +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  Registers Open(const std::string& name, std::uint8_t mode = 2) {
    Poke(pc_->memory(), scratch_, 0, name + '\0');
    Registers regs = Function(0x3D, mode);
    regs.ds = scratch_;
    return Dos(pc_->cpu(), regs);
  }
  Registers Read(std::uint16_t handle, std::uint16_t count, std::uint16_t segment,
                 std::uint16_t offset) {
    Registers regs = Function(0x3F);
    regs.bx = handle;
    regs.cx = count;
    regs.ds = segment;
    regs.dx = offset;
    return Dos(pc_->cpu(), regs);
  }
  Registers Seek(std::uint16_t handle, std::uint8_t origin, std::int32_t offset) {
    Registers regs = Function(0x42, origin);
    regs.bx = handle;
    regs.cx = static_cast<std::uint16_t>(static_cast<std::uint32_t>(offset) >> 16);
    regs.dx = static_cast<std::uint16_t>(offset);
    return Dos(pc_->cpu(), regs);
  }
  Registers Close(std::uint16_t handle) {
    Registers regs = Function(0x3E);
    regs.bx = handle;
    return Dos(pc_->cpu(), regs);
  }

  static constexpr const char* kModule = "0123456789ABCDEFGHIJ";
  std::filesystem::path root_;
  std::unique_ptr<Machine> pc_;
  std::uint16_t scratch_ = 0;
};

TEST_F(DosFiles, NamesThatLeaveTheFolderAreRefusedAndNeverOpened) {
  const std::pair<const char*, int> cases[] = {
      {"..\\outside.dat", 3},
      {"../outside.dat", 3},
      {"C:\\outside.dat", 3},
      {"c:outside.dat", 3},
      {"a/b", 3},
      {"sub\\x", 3},
      {"..", 3},
      {".", 3},
      {"missing.dat", 2},
      {"*.dat", 2},
      {"sub", 2},
      {"", 2},
  };
  for (auto [name, error] : cases) {
    Registers regs = Open(name);
    EXPECT_TRUE(regs.carry) << name;
    EXPECT_EQ(regs.ax, error) << name;
  }
}

TEST_F(DosFiles, NamesMatchHostFilesWhateverTheirCase) {
  for (const char* name : {"ZMR-PLON.DAT", "zmr-plon.dat", "Zmr-Plon.Dat", "notes.txt"}) {
    Registers regs = Open(name);
    ASSERT_FALSE(regs.carry) << name;
    EXPECT_GE(regs.ax, 5) << "handles 0-4 are the standard devices";
    EXPECT_FALSE(Read(regs.ax, 2, scratch_, 0x100).carry);
    EXPECT_EQ(Peek(pc_->memory(), (std::uint32_t{scratch_} << 4) + 0x100, 2),
              name[0] == 'n' ? "no" : "01");
  }
}

TEST_F(DosFiles, ReadsAndSeeksMoveOneThirtyTwoBitPosition) {
  std::uint16_t handle = Open("zmr-plon.dat").ax;
  Memory& memory = pc_->memory();
  std::uint32_t buffer = (std::uint32_t{scratch_} << 4) + 0x100;

  Registers regs = Read(handle, 4, scratch_, 0x100);
  EXPECT_EQ(regs.ax, 4);
  EXPECT_EQ(Peek(memory, buffer, 4), "0123");

  const struct {
    std::uint8_t origin;
    std::int32_t offset;
    std::uint32_t position;
  } seeks[] = {{0, 10, 10}, {1, -3, 7}, {2, -4, 16}, {2, 0, 20}, {0, 0x12345, 0x12345}};
  for (const auto& seek : seeks) {
    regs = Seek(handle, seek.origin, seek.offset);
    ASSERT_FALSE(regs.carry);
    EXPECT_EQ((std::uint32_t{regs.dx} << 16) | regs.ax, seek.position);
  }
  EXPECT_EQ(Read(handle, 8, scratch_, 0x100).ax, 0) << "past the end";

  Seek(handle, 2, -4);
  regs = Read(handle, 100, scratch_, 0x100);
  EXPECT_FALSE(regs.carry);
  EXPECT_EQ(regs.ax, 4) << "a short read at the end";
  EXPECT_EQ(Peek(memory, buffer, 4), "GHIJ");
  EXPECT_EQ(Read(handle, 100, scratch_, 0x100).ax, 0);

  regs = Seek(handle, 3, 0);
  EXPECT_TRUE(regs.carry);
  EXPECT_EQ(regs.ax, 1);
}

TEST_F(DosFiles, ReadLandsWhereTheAddressPoints) {
  std::uint16_t handle = Open("zmr-plon.dat").ax;
  // FFFF:0610 is 100600h: past 1 MB the address wraps to 00600h.
  EXPECT_EQ(Read(handle, 3, 0xFFFF, 0x0610).ax, 3);
  EXPECT_EQ(Peek(pc_->memory(), 0x600, 3), "012");
}

TEST_F(DosFiles, HandlesAndAccessModesAreChecked) {
  Registers regs = Open("zmr-plon.dat", 3);
  EXPECT_TRUE(regs.carry);
  EXPECT_EQ(regs.ax, 0x0C);

  std::uint16_t write_only = Open("zmr-plon.dat", 1).ax;
  regs = Read(write_only, 1, scratch_, 0);
  EXPECT_TRUE(regs.carry);
  EXPECT_EQ(regs.ax, 5);

  std::uint16_t handle = Open("zmr-plon.dat", 0x22).ax;  // read/write, deny write
  EXPECT_FALSE(Close(handle).carry);
  for (std::uint16_t bad : {handle, std::uint16_t{1}, std::uint16_t{99}}) {
    for (Registers result : {Close(bad), Read(bad, 1, scratch_, 0), Seek(bad, 0, 0)}) {
      EXPECT_TRUE(result.carry);
      EXPECT_EQ(result.ax, 6) << "handle " << bad;
    }
  }
  EXPECT_EQ(Open("zmr-plon.dat").ax, handle) << "a closed handle is reused";
}

TEST_F(DosFiles, OpenFilesRunOutAtTwentyHandles) {
  for (int i = 5; i < 20; ++i) ASSERT_FALSE(Open("notes.txt").carry);
  Registers regs = Open("notes.txt");
  EXPECT_TRUE(regs.carry);
  EXPECT_EQ(regs.ax, 4);
}

}  // namespace
}  // namespace machine
