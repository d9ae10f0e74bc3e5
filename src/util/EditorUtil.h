#pragma once
// The utility library's message routine, and (for the editor's scene view) the overlay
// queue of immediate-mode GUI elements.
//
// Every utility class reports bad input through `EditorUtil::Debug` as one bracketed line
// and leaves its data unchanged; nothing in the library throws.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace game {

/// How loud a message line is: a plain line, a warning or an error.
enum class DebugPreference : std::int32_t { Message = 0, Warning = 1, Error = 2 };

/// Receives every message the library writes (after the engine's log got it).
using DebugLogDelegate = std::function<void(const std::string& msg)>;

class EditorUtil {
 public:
  EditorUtil() = delete;

  /// Optional hook called with every message; empty by default.
  static DebugLogDelegate debugLog;

  /// Writes `msg` to the engine's log as a plain, warning or error line, then hands it to
  /// `debugLog` when one is set.
  static void Debug(std::string_view msg, DebugPreference pref = DebugPreference::Message);
};

}  // namespace game
