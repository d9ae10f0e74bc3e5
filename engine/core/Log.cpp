/*
 * Sends each line to the console and to attached listeners, with one mutex-guarded State shared by
 * all callers. write prints and copies the listener list under the lock, then calls the copies
 * after letting it go. The console switch and level filter only the console, so listeners receive
 * every line.
 */
#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <cstdio>
#else
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#endif

#include <algorithm>
#include <mutex>
#include <vector>

namespace engine::log {
namespace {

struct State {
  std::mutex mutex;
  std::vector<std::pair<int, Listener>> listeners;
  int nextId = 1;
  bool console = true;
  Level consoleLevel = Level::Info;
#ifndef __EMSCRIPTEN__
  std::shared_ptr<spdlog::logger> logger;
#endif
};

// Built on first use, so logging also works from static constructors in other source files.
State& state() {
  static State s;
  return s;
}

#ifdef __EMSCRIPTEN__
// No terminal in a browser (nor colours in node's pipes): the line spdlog would write there,
// without spdlog in the download.
void toConsole(State&, Level level, std::string_view text) {
  std::fprintf(stderr, "%s: %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
}
#else
// Creates the logger at the first printed line. The caller must hold the mutex, since the null
// check and the creation have to happen as one step.
spdlog::logger& logger(State& s) {
  if (!s.logger) {
    s.logger = spdlog::stderr_color_mt("oreisles");
    s.logger->set_pattern("%^%l%$: %v");
    // spdlog's own default level would drop debug lines; lowering it leaves consoleLevel as the
    // deciding filter.
    s.logger->set_level(spdlog::level::debug);
  }
  return *s.logger;
}

void toConsole(State& s, Level level, std::string_view text) {
  auto& l = logger(s);
  switch (level) {
    case Level::Debug:
      // The text goes in as an argument, so braces inside it are not read as format fields.
      l.debug("{}", text);
      break;
    case Level::Info:
      l.info("{}", text);
      break;
    case Level::Warning:
      l.warn("{}", text);
      break;
    case Level::Error:
      l.error("{}", text);
      break;
  }
}
#endif

}  // namespace

const char* levelName(Level level) {
  switch (level) {
    case Level::Debug:
      return "debug";
    case Level::Info:
      return "info";
    case Level::Warning:
      return "warning";
    case Level::Error:
      return "error";
  }
  return "info";
}

void write(Level level, std::string_view text) {
  State& s = state();
  std::vector<Listener> copy;
  {
    std::lock_guard lock(s.mutex);
    if (s.console && level >= s.consoleLevel) toConsole(s, level, text);
    copy.reserve(s.listeners.size());
    for (auto& [id, fn] : s.listeners) copy.push_back(fn);
  }
  // Runs without the lock so that a listener may itself log, or add and remove listeners; the
  // mutex is not recursive. A listener removed after the copy was taken still gets this line.
  for (auto& fn : copy) fn(level, text);
}

int addListener(Listener listener) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.listeners.emplace_back(s.nextId, std::move(listener));
  // Ids count up and are not handed out again on removal, so a stale id can't remove a later
  // listener.
  return s.nextId++;
}

void removeListener(int id) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.listeners.erase(
      std::remove_if(s.listeners.begin(), s.listeners.end(), [&](auto& p) { return p.first == id; }),
      s.listeners.end());
}

void setConsole(bool on) {
  std::lock_guard lock(state().mutex);
  state().console = on;
}

void setConsoleLevel(Level level) {
  std::lock_guard lock(state().mutex);
  state().consoleLevel = level;
}

}  // namespace engine::log
