// The start-up cache trusts an entry only when every byte checks out: a damaged or foreign
// file reads as no entry, and writing again makes it good.
#include "engine/core/DiskCache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::DiskCache;

// DiskCache keeps its folder in static state, so the fixture points it at a folder of its own
// before each test and clears it afterwards.
class DiskCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests apart that run at the same time. The folder is
    // only named here, not made; the first write has to create it.
    folder = fs::temp_directory_path() / ("oreisles-cache-test-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    DiskCache::setFolder(folder);
  }
  void TearDown() override {
    // Turns the cache off before the folder goes, so that nothing run later in this process uses
    // the deleted path.
    DiskCache::setFolder({});
    fs::remove_all(folder);
  }
  static std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Truncates, so that a shortened entry keeps no old tail. The stream is a temporary and closes
  // at the end of the statement, before the cache reads the file.
  static void put(const fs::path& p, const std::string& b) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << b;
  }
  fs::path folder;
};

TEST_F(DiskCacheTest, WrittenEntryReadsBackUnderItsKindAndKeyOnly) {
  // The length is given because of the zero byte: 3 + 1 + 4 = 8. Without it the string would end
  // after "nav".
  const std::string payload("nav\0data", 8);
  ASSERT_TRUE(DiskCache::write("navmesh", 42, payload));
  std::string got;
  ASSERT_TRUE(DiskCache::read("navmesh", 42, got));
  EXPECT_EQ(got, payload);
  EXPECT_FALSE(DiskCache::read("navmesh", 43, got));
  EXPECT_FALSE(DiskCache::read("meshes", 42, got));
  // No temporary file is left beside the entry.
  int files = 0;
  // Each regular file adds 1, so a leftover beside the entry would make it 2.
  for (const auto& f : fs::directory_iterator(folder)) files += f.is_regular_file();
  EXPECT_EQ(files, 1);
}

struct Damage {
  const char* name;
  std::function<void(std::string&)> apply;
};

// Every kind of damage reads as no entry; a new write repairs it.
TEST_F(DiskCacheTest, DamagedEntriesAreNeverTrusted) {
  const std::string payload(300, 'x');
  // Flipping a bit with ^= 1 changes the byte whatever it held before, so those cases cannot leave
  // the entry intact by chance.
  const Damage cases[] = {
      {"truncated payload", [](std::string& b) { b.resize(b.size() - 1); }},
      {"cut inside the header", [](std::string& b) { b.resize(10); }},
      {"empty file", [](std::string& b) { b.clear(); }},
      {"a payload byte changed", [](std::string& b) { b[b.size() - 7] ^= 1; }},
      {"bytes added", [](std::string& b) { b += "more"; }},
      {"another magic", [](std::string& b) { b[0] = 'X'; }},
      {"another format", [](std::string& b) { b[8] ^= 1; }},
      {"the key of another entry", [](std::string& b) { b[16] ^= 1; }},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    // Starts each case from a good entry, so that damage does not add up from one case to the
    // next.
    ASSERT_TRUE(DiskCache::write("navmesh", 7, payload));
    const fs::path file = DiskCache::entryPath("navmesh", 7);
    std::string b = bytes(file);
    d.apply(b);
    put(file, b);
    std::string got;
    EXPECT_FALSE(DiskCache::read("navmesh", 7, got));
    ASSERT_TRUE(DiskCache::write("navmesh", 7, payload));
    ASSERT_TRUE(DiskCache::read("navmesh", 7, got));
    EXPECT_EQ(got, payload);
  }
}

TEST_F(DiskCacheTest, AnEntryCopiedUnderAnotherKeyIsNotThatKeys) {
  ASSERT_TRUE(DiskCache::write("navmesh", 1, "one"));
  // Every byte of the copy is intact; only the key stored inside differs from the one its path
  // stands for.
  fs::copy_file(DiskCache::entryPath("navmesh", 1), DiskCache::entryPath("navmesh", 2));
  std::string got;
  EXPECT_FALSE(DiskCache::read("navmesh", 2, got));
}

TEST_F(DiskCacheTest, WithoutAFolderNothingIsReadOrWritten) {
  DiskCache::setFolder({});
  std::string got;
  EXPECT_FALSE(DiskCache::write("navmesh", 1, "one"));
  EXPECT_FALSE(DiskCache::read("navmesh", 1, got));
  // SetUp() removed the folder and did not make it, so finding it here would mean that a write had
  // gone there.
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(DiskCacheTest, AFolderThatCannotBeMadeOnlyMisses) {
  // A regular file at the folder's path stops it from being created, whatever rights the test runs
  // with.
  put(folder.string() + ".file", "in the way");
  DiskCache::setFolder(folder.string() + ".file");
  std::string got;
  EXPECT_FALSE(DiskCache::write("navmesh", 1, "one"));
  EXPECT_FALSE(DiskCache::read("navmesh", 1, got));
  // Lies beside the folder and not in it, so TearDown() would not remove it.
  fs::remove(folder.string() + ".file");
}

}  // namespace
