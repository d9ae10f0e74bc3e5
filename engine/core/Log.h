#pragma once
// Logging: debug, plain, warning and error lines through spdlog (on the web the same plain
// line on standard error, without spdlog), plus listeners other code can attach (the
// scenario runner's trace, the in-game console).
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine::log {

/// Debug lines are for tool users chasing a cause; the console hides them unless its level
/// is lowered to Debug.
enum class Level { Debug, Info, Warning, Error };

void write(Level level, std::string_view text);
inline void debug(std::string_view text) { write(Level::Debug, text); }
inline void info(std::string_view text) { write(Level::Info, text); }
inline void warning(std::string_view text) { write(Level::Warning, text); }
inline void error(std::string_view text) { write(Level::Error, text); }

template <class... A>
void debug(fmt::format_string<A...> f, A&&... a) {
  write(Level::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void info(fmt::format_string<A...> f, A&&... a) {
  write(Level::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void warning(fmt::format_string<A...> f, A&&... a) {
  write(Level::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void error(fmt::format_string<A...> f, A&&... a) {
  write(Level::Error, fmt::format(f, std::forward<A>(a)...));
}

using Listener = std::function<void(Level, std::string_view)>;
/// Attaches a listener; returns an id for removeListener.
int addListener(Listener listener);
void removeListener(int id);
/// Console output on or off (on by default; the scenario runner turns it off to keep
/// standard output for the trace).
void setConsole(bool on);
/// Lowest level printed on the console.
void setConsoleLevel(Level level);

const char* levelName(Level level);

}  // namespace engine::log
