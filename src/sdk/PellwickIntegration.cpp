#include "src/sdk/PellwickIntegration.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <fstream>
#include <system_error>

namespace game {
namespace {

// UTC, to the millisecond: "2026-12-23T01:15:56.123Z".
std::string utcNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  char out[40];
  std::snprintf(out, sizeof out, "%s.%03dZ", buf, static_cast<int>(ms));
  return out;
}

void append(const char* event, const std::string& levelId, nlohmann::json args) {
  const std::filesystem::path file = PellwickIntegration::eventsFile();
  nlohmann::json line = {{"event", event}, {"level_id", levelId}, {"args", std::move(args)}, {"time", utcNow()}};
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::app | std::ios::binary);
  if (ec || !out) {
    engine::log::warning("PellwickIntegration: cannot write {}: the {} report is dropped", file.string(), event);
    return;
  }
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  if (!out) engine::log::warning("PellwickIntegration: cannot write {}: the {} report is dropped", file.string(), event);
}

}  // namespace

std::filesystem::path PellwickIntegration::eventsFile() {
  std::filesystem::path dir = engine::prefs().dataDir();
  if (dir.empty()) dir = engine::PrefsStore::defaultDataDir();
  return dir / "analytics" / "events.jsonl";
}

void PellwickIntegration::RaiseLevelStartEvent(const std::string& level_id, bool measureFPS, const std::string& skin,
                                               const std::string& gameType) {
  append("level_start", level_id, {{"measureFPS", measureFPS}, {"skin", skin}, {"gameType", gameType}});
  engine::log::info("PellwickIntegration: level {} started", level_id);
}

void PellwickIntegration::RaiseLevelFinishedEvent(const std::string& level_id, LevelFinishedResult result,
                                                  const std::string& reason, const std::string& enemy,
                                                  const std::string& gameType) {
  const char* resultName = "win";
  for (const auto& [name, value] : engine::EnumNames<LevelFinishedResult>::values)
    if (value == result) resultName = name.data();
  append("level_finished", level_id,
         {{"result", resultName}, {"reason", reason}, {"enemy", enemy}, {"gameType", gameType}});
  engine::log::info("PellwickIntegration: level {} finished ({})", level_id, resultName);
}

}  // namespace game
