/*
 * Exercises the records kept in the sdk folder under the data folder: a user record with a random
 * id and a consent answer, and a set of counters. Every test opens the preferences on its own
 * temporary folder, which decides where the records are read and written. A record is loaded on
 * first use and stays in memory until another folder is opened, so tests that change a file have
 * to switch folders and back to see it. Log lines are collected so that reports can be checked
 * too.
 */
#include "src/sdk/ExternalData.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class ExternalDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable string, and `dir` is taken from it
    // only afterwards.
    std::string pattern = (fs::temp_directory_path() / "ore-extdata-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    ASSERT_TRUE(engine::prefs().open(dir));
    logId =
        engine::log::addListener([this](engine::log::Level, std::string_view t) { logged.emplace_back(t); });
  }
  void TearDown() override {
    // The listener holds a pointer to this fixture, so it has to be removed before the fixture
    // goes. The preferences are closed before the folder under them is deleted.
    engine::log::removeListener(logId);
    engine::prefs().close();
    fs::remove_all(dir);
  }
  nlohmann::json userFile() const {
    std::ifstream in(dir / "sdk" / "identifier.uid");
    return nlohmann::json::parse(in);
  }
  // Writes the text just as given, so a test can store something that is not valid JSON.
  void writeUserFile(const std::string& text) const {
    fs::create_directories(dir / "sdk");
    std::ofstream(dir / "sdk" / "identifier.uid") << text;
  }

  fs::path dir;
  int logId = 0;
  std::vector<std::string> logged;
};

TEST_F(ExternalDataTest, TheFirstLaunchMakesARandomIdThatReachesTheDiskWhenSaved) {
  AnonymusUserData* d = ExternalData::AnonUserData();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(std::regex_match(
      d->m_uuid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << d->m_uuid;
  EXPECT_TRUE(ExternalData::IsFirstLaunch());
  // The id exists in memory only until SaveAnonUserData() is called.
  EXPECT_FALSE(ExternalData::IsAnonUserDataFileExist());
  ExternalData::SaveAnonUserData();
  EXPECT_EQ(userFile(), (nlohmann::json{{"m_uuid", d->m_uuid}, {"m_consentSatus", 0}}));
  // No temporary file may stay behind once the record is in place.
  EXPECT_FALSE(fs::exists(dir / "sdk" / "identifier.uid.tmp"));
  EXPECT_NE(ExternalData::NewUuid(), ExternalData::NewUuid());
}

TEST_F(ExternalDataTest, AStoredRecordIsNotAFirstLaunch) {
  // The key is spelled this way in the stored file as well. Correcting the spelling on one side
  // only would lose the stored answer.
  writeUserFile(R"({"m_uuid": "abc", "m_consentSatus": 1})");
  ASSERT_NE(ExternalData::AnonUserData(), nullptr);
  EXPECT_EQ(ExternalData::AnonUserData()->m_uuid, "abc");
  EXPECT_EQ(ExternalData::AnonUserData()->m_consentSatus, ConsentValue::accepted);
  EXPECT_FALSE(ExternalData::IsFirstLaunch());
}

TEST_F(ExternalDataTest, ADeclineKeepsOnlyTheAnswer) {
  AnonymusUserData* d = ExternalData::AnonUserData();
  ASSERT_NE(d, nullptr);
  d->UpdateConsentStatus(ConsentValue::declined);
  ExternalData::SaveAnonUserData();
  // After a decline the file holds an empty id and the answer 2, so nothing on disk identifies the
  // player.
  EXPECT_EQ(userFile(), (nlohmann::json{{"m_uuid", ""}, {"m_consentSatus", 2}}));
  EXPECT_FALSE(d->m_uuid.empty());  // the run keeps its id in memory
}

TEST_F(ExternalDataTest, ADamagedFileIsKeptBesideAFreshRecord) {
  // Two kinds of damage: text that does not parse, and sound JSON that lacks the id.
  for (const char* bad : {"{not json", R"({"m_consentSatus": 1})"}) {
    SCOPED_TRACE(bad);
    writeUserFile(bad);
    // Emptied each time round, so the count of one below belongs to this read alone.
    logged.clear();
    AnonymusUserData* d = ExternalData::AnonUserData();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_consentSatus, ConsentValue::none);
    EXPECT_FALSE(d->m_uuid.empty());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("identifier.uid"), std::string::npos) << logged[0];
    // Reading again in another folder and back forgets the loaded record.
    engine::prefs().close();
    ASSERT_TRUE(engine::prefs().open(dir / "other"));
    ExternalData::AnonUserData();
    engine::prefs().close();
    ASSERT_TRUE(engine::prefs().open(dir));
  }
  EXPECT_TRUE(fs::exists(dir / "sdk" / "identifier.uid.damaged-1"));
}

// What the data folder can hold instead of a sound record: a FIFO, deep nesting, a count past
// 32 bits, a link where the temporary file goes. None hangs, overflows or writes elsewhere.
TEST_F(ExternalDataTest, HostileSdkFilesNeitherHangNorOverflowNorWriteThroughLinks) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the page's file system has no FIFOs and links of its own";
#endif
  // Opening another folder and reading there drops the record in memory, so the last call loads
  // from `dir` afresh. An ASSERT failing in here leaves only the lambda, not the test.
  auto reread = [&] {
    engine::prefs().close();
    ASSERT_TRUE(engine::prefs().open(dir / "other"));
    ExternalData::AnonUserData();
    engine::prefs().close();
    ASSERT_TRUE(engine::prefs().open(dir));
    ExternalData::AnonUserData();
  };
  fs::create_directories(dir / "sdk");
  // Opening a FIFO for reading normally blocks until someone writes to it, so a plain read would
  // hang the test here.
  ASSERT_EQ(::mkfifo((dir / "sdk" / "identifier.uid").c_str(), 0600), 0);
  AnonymusUserData* d = ExternalData::AnonUserData();
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->m_uuid.empty()) << "a FIFO is a damaged record: a fresh one is made";
  EXPECT_TRUE(fs::exists(dir / "sdk" / "identifier.uid.damaged-1"));

  // The brackets match, but 100000 levels could exhaust the stack of a recursive parser. The
  // record is set aside under the next free number, since damaged-1 is taken by the FIFO.
  writeUserFile(R"({"m_uuid": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
  reread();
  EXPECT_TRUE(fs::exists(dir / "sdk" / "identifier.uid.damaged-2"));

  std::ofstream(dir / "sdk" / "statsInfo.uid")
      << R"({"m_levelCount": 1099511627776, "m_interCount": -5, "m_rewardCount": 2147483647})";
  // 1099511627776 is 2 to the power of 40 and is held at INT32_MAX, -5 is raised to 0, and
  // 2147483647 already is the largest value and passes unchanged.
  const AnonStatisticsData read = ExternalData::ReadStatsDataFromFile();
  EXPECT_EQ(read.m_levelCount, INT32_MAX);
  EXPECT_EQ(read.m_interCount, 0);
  EXPECT_EQ(read.m_rewardCount, INT32_MAX);
  reread();
  ExternalData::CountLevelFinished();
  EXPECT_EQ(ExternalData::StatsData().m_levelCount, INT32_MAX) << "the count stops at its largest";

  writeUserFile(R"({"m_uuid": "abc", "m_consentSatus": "yes"})");
  reread();
  // Only the unusable answer is dropped; the id beside it is kept, so the record does not count as
  // damaged.
  ASSERT_NE(ExternalData::AnonUserData(), nullptr);
  EXPECT_EQ(ExternalData::AnonUserData()->m_uuid, "abc");
  EXPECT_EQ(ExternalData::AnonUserData()->m_consentSatus, ConsentValue::none)
      << "an answer of another kind is no answer";

  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "keep";
  // The link stands where the temporary file is written. Simply opening that path for writing
  // would follow it and replace the text in victim.txt.
  fs::create_symlink(victim, dir / "sdk" / "identifier.uid.tmp");
  ExternalData::SaveAnonUserData();
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
  // The link must not make the save fail either: the record still reaches its proper place.
  EXPECT_EQ(userFile()["m_uuid"], ExternalData::AnonUserData()->m_uuid);
}

// The sdk folder itself a link out of the data folder: the record is not written there.
TEST_F(ExternalDataTest, AnSdkFolderLinkedOutsideIsNotWrittenThrough) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the page's file system has links of its own";
#endif
  // A sibling of the test folder, so TearDown does not remove it and the test has to do so itself
  // at the end.
  const fs::path outside = dir.string() + "-outside";
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, dir / "sdk");
  ExternalData::SaveAnonUserData();
  // Refusing to write is not enough on its own: the refusal also has to be logged, which the next
  // check looks for.
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& l) {
    return l.find("lies outside the data folder through a link; not written") != std::string::npos;
  }));
  fs::remove_all(outside);
}

}  // namespace
}  // namespace game
