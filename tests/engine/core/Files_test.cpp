// Whole-file reads and writes against what a hostile folder can hold: links, FIFOs,
// devices, huge files and a file size limit.
#include "engine/core/Files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine::files {
namespace {

namespace fs = std::filesystem;

// Gives each test a scratch folder with two halves: "in" is where the functions are pointed, and
// "out" holds a secret that links try to reach. The secret's bytes show whether a write escaped.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the page's file system has no FIFOs, devices, record locks or file size limits, and "
                    "links of its own";
#endif
    // The process id keeps test processes running at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("ore-files-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "in");
    fs::create_directories(dir_ / "out");
    put("out/secret", "secret");
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports a failed clean-up without throwing, so it can't turn a
    // passed test into a failure.
    fs::remove_all(dir_, ec);
  }
  void put(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // put() returns.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string get(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string at(const std::string& name) { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(Files, ReadsRefuseWhatIsNoBoundedRegularFile) {
  put("in/a.txt", "hello");
  // A plain blocking open of a FIFO for reading waits for a writer, so a reader that does not
  // guard against it would hang here.
  ASSERT_EQ(::mkfifo(at("in/fifo").c_str(), 0600), 0);
  fs::create_directory(dir_ / "in/folder");
  put("in/big", std::string(2000, 'x'));
  struct Case {
    std::string file;
    const char* error;  // after "NAME: "; empty when the read succeeds
  } cases[] = {
      {at("in/a.txt"), ""},
      {at("in/fifo"), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {at("in/folder"), "not a regular file"},
      {at("in/missing"), "cannot open the file"},
      {at("in/big"), "2000 bytes is more than this kind of file may hold (1 KiB)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string bytes, error;
    const bool ok = readRegular(c.file, "NAME", 1024, bytes, error);
    // An empty message marks the row that must succeed, so !*c.error is the expected result.
    EXPECT_EQ(ok, !*c.error);
    if (ok)
      EXPECT_EQ(bytes, "hello");
    else
      EXPECT_EQ(error, std::string("NAME: ") + c.error);
  }
}

TEST_F(Files, InsideFolderGoesByTheRealPath) {
  put("in/a.txt", "a");
  // Two of the links lead out of "in" and one stays within it. The answer depends on where a link
  // ends, not on where it lies.
  fs::create_symlink(dir_ / "out", dir_ / "in/linked");
  fs::create_symlink(dir_ / "out/secret", dir_ / "in/s.txt");
  fs::create_symlink(dir_ / "in/a.txt", dir_ / "in/inner");
  EXPECT_TRUE(insideFolder(at("in/a.txt"), at("in")));
  EXPECT_TRUE(insideFolder(at("in/inner"), at("in")));
  // A file that does not exist yet still gets an answer, and a trailing slash on the folder
  // changes nothing.
  EXPECT_TRUE(insideFolder(at("in/not-yet.txt"), at("in") + "/"));
  EXPECT_FALSE(insideFolder(at("in/linked/secret"), at("in")));
  EXPECT_FALSE(insideFolder(at("in/s.txt"), at("in")));
  EXPECT_FALSE(insideFolder(at("in/../out/secret"), at("in")));
  EXPECT_FALSE(insideFolder(at("in2/x"), at("in"))) << "a folder boundary, not a name prefix";
}

TEST_F(Files, WritesNeverGoThroughALink) {
  // A link where the old temporary name was, and a link at the target: the target becomes
  // a file of its own and what the links name keeps its bytes.
  fs::create_symlink(dir_ / "out/secret", dir_ / "in/save.json.tmp");
  fs::create_symlink(dir_ / "out/secret", dir_ / "in/save.json");
  std::string error;
  ASSERT_TRUE(replaceFile(at("in/save.json"), "new", error)) << error;
  EXPECT_FALSE(fs::is_symlink(dir_ / "in/save.json"));
  EXPECT_EQ(get("in/save.json"), "new");
  EXPECT_EQ(get("out/secret"), "secret");
  for (const auto& e : fs::directory_iterator(dir_ / "in"))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << "no temporary file is left";

  fs::create_symlink(dir_ / "out/secret", dir_ / "in/events.jsonl");
  // Appending treats a link differently from replaceFile(): it refuses with an error and leaves
  // the link in place, where replacing puts a new file there.
  EXPECT_FALSE(appendFile(at("in/events.jsonl"), "line\n", error));
  EXPECT_EQ(error, at("in/events.jsonl") + ": is a link; not written through");
  EXPECT_EQ(get("out/secret"), "secret");
  ASSERT_EQ(::mkfifo(at("in/log.fifo").c_str(), 0600), 0);
  EXPECT_FALSE(appendFile(at("in/log.fifo"), "line\n", error))
      << "a FIFO with no reader neither hangs nor takes it";
  ASSERT_TRUE(appendFile(at("in/log.jsonl"), "one\n", error)) << error;
  ASSERT_TRUE(appendFile(at("in/log.jsonl"), "two\n", error)) << error;
  EXPECT_EQ(get("in/log.jsonl"), "one\ntwo\n");
}

TEST_F(Files, AWritePastTheFileSizeLimitIsAFullDiskAndKeepsTheOldFile) {
  // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default, so this has to
  // come before the limit is lowered.
  ignoreFileSizeSignal();
  put("in/save.json", "old");
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  // Only the soft limit goes down; an ordinary process could not raise a lowered hard limit again.
  // At 4096 bytes the old 3-byte file fits and the 100000-byte writes do not.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  // The limit holds for the whole process, including any report the test runner writes, so both
  // results are stored and checked only after it is restored.
  const bool replaced = replaceFile(at("in/save.json"), std::string(100000, 'x'), error);
  const bool appended = appendFile(at("in/save.json"), std::string(100000, 'x'), error);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
  EXPECT_FALSE(replaced);
  EXPECT_FALSE(appended);
  EXPECT_NE(error.find("the disk is full or the file size limit is reached"), std::string::npos) << error;
  EXPECT_EQ(get("in/save.json"), "old") << "neither the new file nor a cut line is left";
}

}  // namespace
}  // namespace engine::files
