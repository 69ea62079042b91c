#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/common/output_names.h"
#include "app/common/staged_file.h"
#include "app/common/staged_folder.h"
#include "tests/app/run_program.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using test::Fresh;
using test::Names;
using test::ReadAll;

void Put(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

// The target keeps its old content until Commit, and gets all of the new one then; without
// Commit nothing of the attempt stays.
TEST(StagedFile, TheTargetChangesOnlyOnCommit) {
  fs::path folder = Fresh("staged-file");
  Put(folder / "out.wav", "old");
  {
    auto abandoned = StagedFile::Create(folder / "out.wav");
    ASSERT_TRUE(abandoned) << abandoned.error();
    EXPECT_EQ(abandoned->path().parent_path(), folder);
    EXPECT_EQ(abandoned->path().extension(), ".wav");
    Put(abandoned->path(), "half");
  }
  EXPECT_EQ(ReadAll(folder / "out.wav"), "old");
  EXPECT_EQ(Names(folder), std::set<std::string>{"out.wav"});

  auto staged = StagedFile::Create(folder / "out.wav");
  ASSERT_TRUE(staged);
  Put(staged->path(), "new");
  EXPECT_EQ(ReadAll(folder / "out.wav"), "old");
  ASSERT_TRUE(staged->Commit());
  EXPECT_EQ(ReadAll(folder / "out.wav"), "new");
  EXPECT_EQ(Names(folder), std::set<std::string>{"out.wav"});
}

// A link is followed to its file, which is replaced; a device is written where it is.
TEST(StagedFile, LinksAreFollowedAndDevicesWrittenInPlace) {
  fs::path folder = Fresh("staged-link");
  fs::create_directories(folder / "real");
  Put(folder / "real" / "song.wav", "old");
  fs::create_symlink(folder / "real" / "song.wav", folder / "link.wav");
  auto staged = StagedFile::Create(folder / "link.wav");
  ASSERT_TRUE(staged);
  EXPECT_EQ(staged->path().parent_path(), folder / "real");
  Put(staged->path(), "new");
  ASSERT_TRUE(staged->Commit());
  EXPECT_TRUE(fs::is_symlink(folder / "link.wav"));
  EXPECT_EQ(ReadAll(folder / "real" / "song.wav"), "new");

  auto device = StagedFile::Create("/dev/null");
  ASSERT_TRUE(device);
  EXPECT_EQ(device->path(), "/dev/null");
  EXPECT_TRUE(device->Commit());
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(StagedFile, TargetsThatCannotBeWrittenAreNamedWithTheReason) {
  fs::path folder = Fresh("staged-refused");
  Put(folder / "file", "");
  struct Case {
    fs::path target;
    std::string message;
  };
  for (const Case& c :
       {Case{folder / "missing" / "x.wav", "the folder"},
        Case{folder / "file" / "x.wav", "is not a folder"}, Case{folder, "it is a folder"}}) {
    auto staged = StagedFile::Create(c.target);
    ASSERT_FALSE(staged) << c.target;
    EXPECT_TRUE(staged.error().starts_with("cannot write " + c.target.string() + ": "))
        << staged.error();
    EXPECT_NE(staged.error().find(c.message), std::string::npos) << staged.error();
  }
  EXPECT_EQ(Names(folder), std::set<std::string>{"file"});
}

// Frames move into an existing folder next to what is there; a new folder appears whole.
TEST(StagedFolder, CommitMergesIntoTheTargetOrMakesIt) {
  fs::path folder = Fresh("staged-folder");
  fs::create_directories(folder / "frames");
  Put(folder / "frames" / "keep.txt", "mine");
  Put(folder / "frames" / "frame-1.png", "old");
  for (const char* name : {"frames", "new-frames/"}) {
    auto staged = StagedFolder::Create(folder / name);
    ASSERT_TRUE(staged) << staged.error();
    Put(staged->path() / "frame-1.png", "new");
    Put(staged->path() / "frame-2.png", "new");
    ASSERT_TRUE(staged->Commit()) << name;
  }
  EXPECT_EQ(Names(folder / "frames"),
            (std::set<std::string>{"keep.txt", "frame-1.png", "frame-2.png"}));
  EXPECT_EQ(ReadAll(folder / "frames" / "frame-1.png"), "new");
  EXPECT_EQ(Names(folder / "new-frames"), (std::set<std::string>{"frame-1.png", "frame-2.png"}));
  {
    auto abandoned = StagedFolder::Create(folder / "frames");
    ASSERT_TRUE(abandoned);
    Put(abandoned->path() / "frame-1.png", "half");
  }
  EXPECT_EQ(ReadAll(folder / "frames" / "frame-1.png"), "new");
  EXPECT_EQ(Names(folder), (std::set<std::string>{"frames", "new-frames"}));
}

TEST(OutputNames, ClashesByPlaceNotBySpelling) {
  fs::path folder = Fresh("output-names");
  Put(folder / "song.mod", "");
  fs::create_hard_link(folder / "song.mod", folder / "alias.mod");
  std::vector<NamedFile> inputs = {{"the module", folder / "song.mod"}};
  EXPECT_TRUE(OutputClash(inputs, std::vector<NamedFile>{{"--wav", folder / "alias.mod"}}));
  EXPECT_TRUE(
      OutputClash(inputs, std::vector<NamedFile>{{"--wav", folder / "x" / ".." / "song.mod"}}));
  EXPECT_TRUE(OutputClash({}, std::vector<NamedFile>{{"--wav", folder / "new.wav"},
                                                     {"--rows", folder / "." / "new.wav"}}));
  EXPECT_FALSE(OutputClash(inputs, std::vector<NamedFile>{{"--wav", folder / "song.wav"},
                                                          {"--rows", folder / "rows.txt"}}));
}

}  // namespace
}  // namespace app
