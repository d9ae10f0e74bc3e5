#pragma once
// The publisher SDK's game-event facade, as the game calls it: two static reports, one when
// a level starts and one when it is finished.
//
// This stand-in appends each report as one JSON line (event, level id, arguments, time) to
// `analytics/events.jsonl` in the data folder (the folder the progress store was opened in,
// also when it works in memory only; the default data folder before it was ever opened), logs one line and returns. A report that
// cannot be written is logged as a warning; the game never depends on the outcome.
#include "engine/core/ValueTraits.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace game {

/// How a level ended.
enum class LevelFinishedResult { win = 0, lose = 1, manual_restart = 2 };

class PellwickIntegration {
 public:
  static void RaiseLevelStartEvent(const std::string& level_id, bool measureFPS, const std::string& skin,
                                   const std::string& gameType);
  static void RaiseLevelFinishedEvent(const std::string& level_id, LevelFinishedResult result,
                                      const std::string& reason, const std::string& enemy,
                                      const std::string& gameType);

  /// The file the reports are appended to.
  static std::filesystem::path eventsFile();
};

}  // namespace game

template <>
struct engine::EnumNames<game::LevelFinishedResult> {
  using E = game::LevelFinishedResult;
  static constexpr std::array<std::pair<std::string_view, E>, 3> values{
      {{"win", E::win}, {"lose", E::lose}, {"manual_restart", E::manual_restart}}};
};
