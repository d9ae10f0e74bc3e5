#include "src/util/EditorUtil.h"

#include "engine/core/Log.h"

namespace game {

DebugLogDelegate EditorUtil::debugLog;

void EditorUtil::Debug(std::string_view msg, DebugPreference pref) {
  switch (pref) {
    case DebugPreference::Warning: engine::log::warning(msg); break;
    case DebugPreference::Error: engine::log::error(msg); break;
    case DebugPreference::Message: engine::log::info(msg); break;
  }
  if (debugLog) debugLog(std::string(msg));
}

}  // namespace game
