/*
 * Turns level starts and finishes into named events with JSON fields and hands them to the event
 * queue, which decides whether they are held, sent or dropped. A finish also raises the saved
 * level count.
 */
#include "src/sdk/PellwickIntegration.h"

#include "engine/core/Log.h"
#include "src/sdk/ExternalData.h"
#include "src/sdk/PellwickEventQueue.h"
#include "src/sdk/PlatformSdks.h"

namespace game {

std::filesystem::path PellwickIntegration::eventsFile() { return AnalyticsSdk::EventsFile(); }

void PellwickIntegration::RaiseLevelStartEvent(const std::string& level_id, bool measureFPS,
                                               const std::string& skin, const std::string& gameType) {
  // Braced pairs that start with a string become JSON objects, so "args" is an object nested
  // beside "level_id".
  PellwickEventQueue::Push("level_start",
                           {{"level_id", level_id},
                            {"args", {{"measureFPS", measureFPS}, {"skin", skin}, {"gameType", gameType}}}});
  engine::log::info("PellwickIntegration: level {} started", level_id);
}

void PellwickIntegration::RaiseLevelFinishedEvent(const std::string& level_id, LevelFinishedResult result,
                                                  const std::string& reason, const std::string& enemy,
                                                  const std::string& gameType) {
  const std::string resultName = enumName(result);
  PellwickEventQueue::Push(
      "level_finished",
      {{"level_id", level_id},
       {"args", {{"result", resultName}, {"reason", reason}, {"enemy", enemy}, {"gameType", gameType}}}});
  // Separate from the event: the count rises in memory even when the queue drops the event, and is
  // written only while the queue is sending.
  ExternalData::CountLevelFinished();
  engine::log::info("PellwickIntegration: level {} finished ({})", level_id, resultName);
}

}  // namespace game
