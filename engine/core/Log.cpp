/*
 * Sends log lines to a stderr console logger and to registered listeners. One process-wide state,
 * guarded by a mutex, holds the listeners, the console settings and the logger, which is made when
 * the first line is printed. The console switch and level filter the console alone; listeners get
 * lines of every level.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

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
  std::shared_ptr<spdlog::logger> logger;
};

State& state() {
  static State s;
  return s;
}

// Call with the state's mutex held, since nothing else guards the check and creation.
spdlog::logger& logger(State& s) {
  if (!s.logger) {
    s.logger = spdlog::stderr_color_mt("oreisles");
    s.logger->set_pattern("%^%l%$: %v");
    // spdlog's default level would drop debug lines; write() has already applied consoleLevel.
    s.logger->set_level(spdlog::level::debug);
  }
  return *s.logger;
}

}  // namespace

const char* levelName(Level level) {
  switch (level) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "info";
}

void write(Level level, std::string_view text) {
  State& s = state();
  // Listeners are called from a copy after the lock is released, so one that logs or removes
  // itself neither deadlocks on the mutex nor disturbs the loop.
  std::vector<Listener> copy;
  {
    std::lock_guard lock(s.mutex);
    if (s.console && level >= s.consoleLevel) {
      auto& l = logger(s);
      switch (level) {
        // The text is passed as an argument, so braces in it are not read as format fields.
        case Level::Debug: l.debug("{}", text); break;
        case Level::Info: l.info("{}", text); break;
        case Level::Warning: l.warn("{}", text); break;
        case Level::Error: l.error("{}", text); break;
      }
    }
    copy.reserve(s.listeners.size());
    for (auto& [id, fn] : s.listeners) copy.push_back(fn);
  }
  for (auto& fn : copy) fn(level, text);
}

int addListener(Listener listener) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.listeners.emplace_back(s.nextId, std::move(listener));
  return s.nextId++;
}

void removeListener(int id) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.listeners.erase(std::remove_if(s.listeners.begin(), s.listeners.end(), [&](auto& p) { return p.first == id; }),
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
