#include "src/sdk/PellwickIntegration.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace game {
namespace {

namespace fs = std::filesystem;

class PellwickIntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ore-pellwick-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    ASSERT_TRUE(engine::prefs().open(dir));
    logId = engine::log::addListener([this](engine::log::Level, std::string_view text) { logged.emplace_back(text); });
  }
  void TearDown() override {
    engine::log::removeListener(logId);
    engine::prefs().close();
    fs::remove_all(dir);
  }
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
  EXPECT_EQ(l[0]["args"], (nlohmann::json{{"measureFPS", true}, {"skin", "skinName"}, {"gameType", "runner"}}));
  EXPECT_TRUE(l[0]["time"].is_string());
  EXPECT_EQ(l[1]["event"], "level_finished");
  EXPECT_EQ(l[1]["args"], (nlohmann::json{{"result", "win"}, {"reason", ""}, {"enemy", ""}, {"gameType", ""}}));
  EXPECT_EQ(logged, (std::vector<std::string>{"PellwickIntegration: level 3 started",
                                              "PellwickIntegration: level 3 finished (win)"}));
}

TEST_F(PellwickIntegrationTest, AnUnwritableFolderLogsAWarningAndReturns) {
  // A file where the analytics folder should be.
  std::ofstream(dir / "analytics") << "x";
  PellwickIntegration::RaiseLevelStartEvent("1", true, "skinName", "runner");
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].find("cannot write"), std::string::npos) << logged[0];
  EXPECT_EQ(logged[1], "PellwickIntegration: level 1 started");
}

}  // namespace
}  // namespace game
