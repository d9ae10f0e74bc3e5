// Project paths as pure string functions (drive letters included), and whole-file text.
#include "src/util/FileUtil.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/EngineHarness.h"
#include "tests/src/util/MessageCapture.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Normalising drops leading slashes and puts "Assets/" in front unless it is already there. The
// bare word "Assets" lacks the slash, so it counts as an ordinary name. The local form first cuts
// off the data folder, but only as a whole path part: /data/Models/rock loses it, while
// /data2/rock keeps its name. A path equal to the data folder leaves nothing, which gives
// "Assets/".
TEST(FileUtilTest, LocalPaths) {
  struct Case {
    const char* in;
    const char* normalised;
    const char* local;  // with the data folder /data
  };
  const Case cases[] = {
      {"//Models/rock", "Assets/Models/rock", "Assets/Models/rock"},
      {"Assets/Models/rock", "Assets/Models/rock", "Assets/Models/rock"},
      {"Models/rock", "Assets/Models/rock", "Assets/Models/rock"},
      {"/data/Models/rock", "Assets/data/Models/rock", "Assets/Models/rock"},
      {"/data2/rock", "Assets/data2/rock", "Assets/data2/rock"},
      {"/data", "Assets/data", "Assets/"},
      {"", "Assets/", "Assets/"},
      {"///", "Assets/", "Assets/"},
      {"Assets", "Assets/Assets", "Assets/Assets"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileUtil::NormalizeToLocalAssetPath(c.in), c.normalised) << '"' << c.in << '"';
    EXPECT_EQ(FileUtil::ParseToLocalAssetPath(c.in, "/data"), c.local) << '"' << c.in << '"';
  }
}

// A path counts as absolute when it starts with a letter, a colon and a forward slash, or when it
// already lies in the data folder. The rest is joined to the data folder, with a leading "Assets/"
// or slash dropped. So "C:" alone and the backslash form are treated as relative names, and
// /home/a lands inside /data.
TEST(FileUtilTest, AbsolutePaths) {
  struct Case {
    const char* in;
    const char* dataPath;
    const char* out;
  };
  const Case cases[] = {
      {"C:/data/a.txt", "/data", "C:/data/a.txt"},
      {"d:/x", "/data", "d:/x"},
      {"C:", "/data", "/data/C:"},
      {"C:\\data\\a.txt", "/data", "/data/C:\\data\\a.txt"},
      {"Models/a", "/data", "/data/Models/a"},
      {"Assets/Models/a", "/data", "/data/Models/a"},
      {"/data/Models/a", "/data", "/data/Models/a"},
      {"/home/a", "/data", "/data/home/a"},
      {"C:/proj/Assets/a", "C:/proj/Assets", "C:/proj/Assets/a"},
      {"Models/a", "C:/proj/Assets", "C:/proj/Assets/Models/a"},
      {"content/levels/x.json", "content", "content/levels/x.json"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileUtil::ParseToAbsolutePath(c.in, c.dataPath), c.out)
        << '"' << c.in << "\" in " << c.dataPath;
}

TEST(FileUtilTest, PathStringsUseTheEnginesContentRoot) {
  // Has to run before the harness is created: without an engine the data path falls back to the
  // current folder.
  EXPECT_EQ(FileUtil::DataPath(), ".");
  testing_support::EngineHarness e;
  e.setContentRoot("/work/content");
  EXPECT_EQ(FileUtil::CreateFilePathString("rock", "obj", true), "Assets/rock.obj");
  // An absolute path inside the content root is cut down to its part below that root before
  // "Assets/" is added.
  EXPECT_EQ(FileUtil::CreateFilePathString("/work/content/Models/rock", "obj", true),
            "Assets/Models/rock.obj");
  EXPECT_EQ(FileUtil::CreateFilePathString("rock", "obj", false), "/work/content/rock.obj");
  EXPECT_EQ(FileUtil::CreateFolderPathString("Models", true), "Assets/Models");
  EXPECT_EQ(FileUtil::CreateFolderPathString("Models", false), "/work/content/Models");
}

// Gives each test an empty folder on disk as the content root. The process id in the name keeps
// test programs running at the same time apart.
struct FileUtilFiles : ::testing::Test {
  fs::path root = fs::temp_directory_path() / ("oreisles-fileutil-" + std::to_string(::getpid()));
  testing_support::EngineHarness e;
  FileUtilFiles() {
    // Process ids get reused, so a folder left by an earlier run that was cut short is cleared
    // first.
    fs::remove_all(root);
    fs::create_directories(root);
    e.setContentRoot(root.string());
  }
  ~FileUtilFiles() override { fs::remove_all(root); }
};

// The two writes spell the path with and without "Assets/" and must reach the same file. The
// second text is shorter, so bytes left over from the first would show up in the content and in
// the size.
TEST_F(FileUtilFiles, WriteCreatesFoldersAndReplacesTheWholeFile) {
  FileUtil::WriteTextToFile("Notes/deep/a.txt", "first version, longer\n");
  FileUtil::WriteTextToFile("Assets/Notes/deep/a.txt", "x\xc3\xa9");
  std::string content = "stale";
  ASSERT_TRUE(FileUtil::ReadTextFromFile("Notes/deep/a.txt", content));
  EXPECT_EQ(content, "x\xc3\xa9");
  EXPECT_EQ(fs::file_size(root / "Notes/deep/a.txt"), 3u);  // no byte-order mark
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root / "Notes/deep")) ++files;
  EXPECT_EQ(files, 1);  // no temporary file left beside it
}

// Reading and writing fail differently. A failed read returns false, empties the output string and
// writes no message; a failed write has no result to check and writes one line instead.
TEST_F(FileUtilFiles, MissingOrUnwritableFilesReportAndKeepWhatWasThere) {
  MessageCapture log;
  std::string content = "stale";
  EXPECT_FALSE(FileUtil::ReadTextFromFile("nothing/here.txt", content));
  EXPECT_EQ(content, "");
  content = "stale";
  // A folder carrying the file's name exists but can't be read as text, so the read has to fail
  // just as it does for a missing path.
  fs::create_directories(root / "folder.txt");
  EXPECT_FALSE(FileUtil::ReadTextFromFile("folder.txt", content));
  EXPECT_EQ(content, "");
  EXPECT_TRUE(log.lines.empty());

  // A folder where the file should go: the write fails with one line and changes nothing.
  FileUtil::WriteTextToFile("folder.txt", "text");
  ASSERT_EQ(log.lines.size(), 1u);
  // rfind with start 0 is a "starts with" test. The end of the line is left open, so the reason
  // for the failure may vary.
  EXPECT_EQ(log.lines[0].rfind(
                "[FileUtil.WriteTextToFile ERROR] Cannot write " + (root / "folder.txt").string(), 0),
            0u)
      << log.lines[0];
  EXPECT_TRUE(fs::is_directory(root / "folder.txt"));
  // The temporary file must be gone after a failed write too, not only after a successful one.
  EXPECT_FALSE(fs::exists(root / "folder.txt.tmp"));
}

}  // namespace
}  // namespace game
