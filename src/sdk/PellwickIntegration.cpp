#include "src/sdk/PellwickIntegration.h"

#include "engine/core/Log.h"

namespace game {

const char* levelFinishedResultName(LevelFinishedResult result) {
  switch (result) {
    case LevelFinishedResult::win: return "win";
    case LevelFinishedResult::lose: return "lose";
    case LevelFinishedResult::manual_restart: return "manual_restart";
  }
  return "unknown";
}

void PellwickIntegration::RaiseLevelFinishedEvent(const std::string& level_id, LevelFinishedResult result,
                                                  const std::string& reason, const std::string& enemy,
                                                  const std::string& gameType) {
  std::string line = "level finished: " + level_id + " " + levelFinishedResultName(result);
  for (const std::string* extra : {&reason, &enemy, &gameType})
    if (!extra->empty()) line += " " + *extra;
  engine::log::info(line);
}

}  // namespace game
