#pragma once
// The SDK's logger. A line prints only when the settings' `m_pellwickEventsLogLevel` is at
// least the line's own level, so `Suppress` lines always print and `Verbose` lines only at
// `Verbose`. `Message` lines go to the engine log as plain lines, `Warning` as warnings,
// `Error` as errors.
//
// Lines logged off the main thread (the analytics dependency check's handler) are held
// and written, in their order, by the next `FlushPending` on the main thread, so the log
// and its listeners are only ever touched from the main thread.
#include <string>
#include <string_view>

#include "src/sdk/PellwickTypes.h"

namespace game {

class PellwickLogger {
 public:
  static void LogMessage(std::string_view message, PellwickLogLevel level, H_LogType type);
  /// Writes the lines held from other threads. Main thread only.
  static void FlushPending();
  /// An SDK banner: "==========[" + the SDK's name in capitals + `tag` + "]==========".
  static std::string Banner(std::string_view sdkName, std::string_view tag);
};

}  // namespace game
