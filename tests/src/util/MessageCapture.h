#pragma once
// Collects what the utility library writes through EditorUtil::debugLog during a test and
// silences the console meanwhile.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "src/util/EditorUtil.h"

namespace game {

struct MessageCapture {
  std::vector<std::string> lines;

  MessageCapture() {
    engine::log::setConsole(false);
    EditorUtil::debugLog = [this](const std::string& msg) { lines.push_back(msg); };
  }
  ~MessageCapture() {
    EditorUtil::debugLog = nullptr;
    engine::log::setConsole(true);
  }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;
};

}  // namespace game
