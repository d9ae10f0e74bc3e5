#pragma once
// The publisher SDK's game-event facade, as the game calls it: two static reports, one when
// a level starts and one when it is finished.
//
// Each report logs one line and goes to the analytics event queue (PellwickEventQueue.h)
// as `level_start` / `level_finished` with the fields `level_id` and `args`; once consent
// allows it they reach analytics/events.jsonl in the data folder, one JSON line each
// ({ "event", "level_id", "args", "time", "user_id" }). A finished level also counts in the
// SDK's statistics. The game never depends on the outcome.
#include <filesystem>
#include <string>

#include "src/sdk/PellwickTypes.h"

namespace game {

class PellwickIntegration {
 public:
  /// The facade keeps no state; the launcher calls this in its creation order.
  static void CreateInstance() {}

  static void RaiseLevelStartEvent(const std::string& level_id, bool measureFPS, const std::string& skin,
                                   const std::string& gameType);
  static void RaiseLevelFinishedEvent(const std::string& level_id, LevelFinishedResult result,
                                      const std::string& reason, const std::string& enemy,
                                      const std::string& gameType);

  /// The file the reports reach.
  static std::filesystem::path eventsFile();
};

}  // namespace game
