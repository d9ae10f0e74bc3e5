/*
 * Filters SDK lines by level, then writes them to the engine log or, off the main thread, parks
 * them in g_held until the main thread flushes them.
 */
#include "src/sdk/PellwickLogger.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "src/sdk/PellwickSettings.h"

namespace game {
namespace {

// Static initialisation runs on the engine's main thread.
const std::thread::id g_mainThread = std::this_thread::get_id();

// Owns a copy of the text, since the logged view may no longer be valid when the line is written.
struct Held {
  std::string text;
  H_LogType type;
};
std::mutex g_heldMutex;
std::vector<Held> g_held;

void write(std::string_view text, H_LogType type) {
  switch (type) {
    case H_LogType::Message:
      engine::log::info(text);
      break;
    case H_LogType::Warning:
      engine::log::warning(text);
      break;
    case H_LogType::Error:
      engine::log::error(text);
      break;
  }
}

}  // namespace

void PellwickLogger::LogMessage(std::string_view message, PellwickLogLevel level, H_LogType type) {
  if (static_cast<int>(PellwickSettings::Get().m_generalSettings.m_pellwickEventsLogLevel) <
      static_cast<int>(level))
    return;
  if (std::this_thread::get_id() != g_mainThread) {
    std::lock_guard<std::mutex> lock(g_heldMutex);
    g_held.push_back({std::string(message), type});
    return;
  }
  // Lines held earlier go out before this one.
  FlushPending();
  write(message, type);
}

void PellwickLogger::FlushPending() {
  std::vector<Held> lines;
  {
    std::lock_guard<std::mutex> lock(g_heldMutex);
    // The swap empties the queue under the lock and the writing follows outside it, so a listener
    // that logs again cannot deadlock on the mutex.
    lines.swap(g_held);
  }
  for (const Held& h : lines) write(h.text, h.type);
}

// For example, "ab1" with the tag "!" gives "==========[AB1!]=========="; the tag keeps its case.
std::string PellwickLogger::Banner(std::string_view sdkName, std::string_view tag) {
  std::string name(sdkName);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return "==========[" + name + std::string(tag) + "]==========";
}

}  // namespace game
