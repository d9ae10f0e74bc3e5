#pragma once
// The publisher SDK's game-event facade: the game reports the start and the end of every
// level here. The game relies only on the calls returning; it reads nothing back.
#include <string>

namespace game {

enum class LevelFinishedResult { win = 0, lose = 1, manual_restart = 2 };

const char* levelFinishedResultName(LevelFinishedResult result);

class PellwickIntegration {
 public:
  /// Reports a finished level: one info line "level finished: LEVEL RESULT", with the
  /// reason, enemy and game type appended when they are not empty.
  static void RaiseLevelFinishedEvent(const std::string& level_id, LevelFinishedResult result,
                                      const std::string& reason, const std::string& enemy,
                                      const std::string& gameType);
};

}  // namespace game
