/*
 * Checks how level reports travel from PellwickIntegration through PellwickEventQueue to a
 * JSON-lines file, the log and the stored statistics. The queue is shared by the whole process and
 * either holds reports, writes them or discards them, so the fixture puts it in the writing state
 * before each test and the consent tests switch it back to holding themselves. Each test works in
 * its own temporary data folder and reads the written file back to see what got through.
 */
#include "src/sdk/PellwickIntegration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "src/sdk/ExternalData.h"
#include "src/sdk/PellwickEventQueue.h"
#include "src/sdk/PlatformSdks.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class PellwickIntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so the text must be a writable string and names the
    // real folder only after the call.
    std::string pattern = (fs::temp_directory_path() / "ore-pellwick-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    ASSERT_TRUE(engine::prefs().open(dir));
    logId = engine::log::addListener(
        [this](engine::log::Level, std::string_view text) { logged.emplace_back(text); });
    // As after an acceptance: analytics collects and the queue sends. What a game played
    // earlier in this process left waiting for consent is not this test's.
    AnalyticsSdk::SetAnalyticsCollectionEnabled(true);
    // Drop must come before Release: Release writes whatever is held, so the other order would put
    // leftover reports into this test's file.
    PellwickEventQueue::Drop();
    PellwickEventQueue::Release();
  }
  void TearDown() override {
    AnalyticsSdk::SetAnalyticsCollectionEnabled(false);
    // Holding and then dropping leaves the queue discarding, so a later report in this process is
    // not written.
    PellwickEventQueue::InitilizeEventQueue();
    PellwickEventQueue::Drop();
    // The listener captures this fixture and must be gone before the fixture is destroyed.
    engine::log::removeListener(logId);
    engine::prefs().close();
    fs::remove_all(dir);
  }
  // Reads the file afresh on each call. A missing file gives an empty list, while a malformed line
  // makes parse throw and fails the test.
  std::vector<nlohmann::json> lines() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir / "analytics" / "events.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  fs::path dir;
  int logId = 0;
  std::vector<std::string> logged;
};

TEST_F(PellwickIntegrationTest, EachReportIsOneLineInTheDataFolderAndOneLogLine) {
  EXPECT_EQ(PellwickIntegration::eventsFile(), dir / "analytics" / "events.jsonl");
  PellwickIntegration::RaiseLevelStartEvent("3", true, "skinName", "runner");
  PellwickIntegration::RaiseLevelFinishedEvent("3", LevelFinishedResult::win, "", "", "");

  const auto l = lines();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0]["event"], "level_start");
  EXPECT_EQ(l[0]["level_id"], "3");
  // Whole objects are compared, so a missing or extra argument fails but key order does not
  // matter.
  EXPECT_EQ(l[0]["args"],
            (nlohmann::json{{"measureFPS", true}, {"skin", "skinName"}, {"gameType", "runner"}}));
  EXPECT_TRUE(l[0]["time"].is_string());
  EXPECT_EQ(l[1]["event"], "level_finished");
  EXPECT_EQ(l[1]["args"],
            (nlohmann::json{{"result", "win"}, {"reason", ""}, {"enemy", ""}, {"gameType", ""}}));
  EXPECT_EQ(logged, (std::vector<std::string>{"PellwickIntegration: level 3 started",
                                              "PellwickIntegration: level 3 finished (win)"}));
}

TEST_F(PellwickIntegrationTest, AnUnwritableFolderLogsAWarningAndReturns) {
  // A file where the analytics folder should be.
  std::ofstream(dir / "analytics") << "x";
  PellwickIntegration::RaiseLevelStartEvent("1", true, "skinName", "runner");
  // The failed write adds its warning ahead of the usual line, hence two entries.
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].find("cannot write"), std::string::npos) << logged[0];
  EXPECT_EQ(logged[1], "PellwickIntegration: level 1 started");
}

TEST_F(PellwickIntegrationTest, ReportsWaitForConsentAndFollowTheAnswer) {
  PellwickEventQueue::InitilizeEventQueue();
  PellwickIntegration::RaiseLevelStartEvent("1", true, "skinName", "runner");
  PellwickIntegration::RaiseLevelFinishedEvent("1", LevelFinishedResult::win, "", "", "");
  EXPECT_EQ(PellwickEventQueue::HeldCount(), 2u);
  EXPECT_TRUE(lines().empty());
  // The statistics wait too: nothing about the user reaches the disk before the answer.
  EXPECT_FALSE(ExternalData::IsStatsFileExist());
  // The finished level is already counted in memory, though no file holds it yet.
  EXPECT_EQ(ExternalData::StatsData().m_levelCount, 1);

  PellwickEventQueue::Release();
  auto l = lines();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0]["event"], "level_start");
  EXPECT_EQ(l[1]["event"], "level_finished");
  PellwickIntegration::RaiseLevelFinishedEvent("2", LevelFinishedResult::win, "", "", "");
  EXPECT_EQ(lines().size(), 3u);
  // Level 1, finished while held, and level 2, finished after the release, make 2 in the file.
  EXPECT_EQ(ExternalData::ReadStatsDataFromFile().m_levelCount, 2);
}

TEST_F(PellwickIntegrationTest, ADeclineDropsHeldAndLaterReports) {
  PellwickEventQueue::InitilizeEventQueue();
  PellwickIntegration::RaiseLevelStartEvent("1", true, "skinName", "runner");
  PellwickEventQueue::Drop();
  PellwickIntegration::RaiseLevelFinishedEvent("1", LevelFinishedResult::win, "", "", "");
  EXPECT_EQ(PellwickEventQueue::HeldCount(), 0u);
  EXPECT_FALSE(fs::exists(dir / "analytics"));
  EXPECT_FALSE(ExternalData::IsStatsFileExist());
}

TEST_F(PellwickIntegrationTest, TheHoldingQueueIsBounded) {
  PellwickEventQueue::InitilizeEventQueue();
  // Five reports more than fit, yet the message counted below may appear only once.
  for (size_t i = 0; i < PellwickEventQueue::kMaxHeldEvents + 5; ++i)
    PellwickIntegration::RaiseLevelStartEvent(std::to_string(i), true, "skinName", "runner");
  EXPECT_EQ(PellwickEventQueue::HeldCount(), PellwickEventQueue::kMaxHeldEvents);
  EXPECT_EQ(
      std::count_if(logged.begin(), logged.end(),
                    [](const std::string& t) { return t.find("wait for consent") != std::string::npos; }),
      1);
  PellwickEventQueue::Release();
  const auto l = lines();
  ASSERT_EQ(l.size(), PellwickEventQueue::kMaxHeldEvents);
  // Together with the size check, this shows that a full queue keeps its oldest reports and
  // refuses new ones.
  EXPECT_EQ(l.front()["level_id"], "0");
}

}  // namespace
}  // namespace game
