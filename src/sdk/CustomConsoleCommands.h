#pragma once
// The SDK's six debug-console commands. Every line they print goes through the SDK logger
// at level `Suppress`, so it prints at every log level, except the three lines of
// SwitchLogLevelMode, which go straight to the engine log.
//
//   "Debug.Mediation"     OpenMediationDebugger()       opens the mediation SDK's debugger
//   "Debug.UserInfo"      LogUserId()                   the loaded user record
//   "Debug.UserInfoFile"  LogUserIdFomFile()            the user record read from its file
//   "Debug.Stats"         LogCurrentStatsFromClass()    the loaded statistics
//   "Debug.StatsFile"     LogCurrentStatsFromFile()     the statistics read from their file
//   "Debug.LogLevel"      SwitchLogLevelMode(int)       the SDK logger's level, clamped to 0..2
#include "src/sdk/DebugConsole.h"

namespace game {

class CustomConsoleCommands {
 public:
  static void OpenMediationDebugger();
  static void LogUserId();
  static void LogUserIdFomFile();
  static void LogCurrentStatsFromClass();
  static void LogCurrentStatsFromFile();
  static void SwitchLogLevelMode(int logLevelInt);

  /// Declares the six commands to the console.
  static void Declare(std::vector<DebugConsole::Command>& commands);
};

}  // namespace game
