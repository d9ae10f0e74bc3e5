/*
 * Fills the console's command table with entries for the SDK and does the work behind them.
 * Declare hands over name, help, argument count and a lambda; DebugConsole::Execute later finds
 * the entry by name, checks the argument count and calls the lambda, which forwards to a static
 * method here. The user and statistics reports come in pairs, one from the records in memory and
 * one from disk, and the two can differ because changes reach the disk only on a save.
 */
#include "src/sdk/CustomConsoleCommands.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "src/sdk/ExternalData.h"
#include "src/sdk/PellwickLogger.h"
#include "src/sdk/PellwickSettings.h"
#include "src/sdk/PlatformSdks.h"

namespace game {
namespace {

void print(const std::string& text, H_LogType type = H_LogType::Message) {
  PellwickLogger::LogMessage(text, PellwickLogLevel::Suppress, type);
}

std::string userText(const AnonymusUserData& d) {
  return fmt::format(
      "==================\n User_id is saveFile: {}\n\nUser consent in file: {} \n==================",
      d.m_uuid, enumName(d.m_consentSatus));
}

}  // namespace

void CustomConsoleCommands::OpenMediationDebugger() { MediationSdk::ShowMediationDebugger(); }

void CustomConsoleCommands::LogUserId() {
  const AnonymusUserData* d = ExternalData::AnonUserData();
  // The record is null when no id could be made; a default record is printed then instead of
  // dereferencing null.
  print(userText(d ? *d : AnonymusUserData{}));
}

void CustomConsoleCommands::LogUserIdFomFile() {
  // Tells a missing file from an unusable one: a file that exists but cannot be read as a record
  // still prints, with default values.
  if (!ExternalData::IsAnonUserDataFileExist()) return print("File with UserId not found!", H_LogType::Error);
  print(userText(ExternalData::ReadAnonUserDataFromFile()));
}

void CustomConsoleCommands::LogCurrentStatsFromClass() {
  const AnonStatisticsData& s = ExternalData::StatsData();
  print(fmt::format(
      "==================\nLevel count: {} \nInter count: {} \nReward count: {}\n==================",
      s.m_levelCount, s.m_interCount, s.m_rewardCount));
}

void CustomConsoleCommands::LogCurrentStatsFromFile() {
  if (!ExternalData::IsStatsFileExist()) return print("File with stats not found!", H_LogType::Error);
  const AnonStatisticsData s = ExternalData::ReadStatsDataFromFile();
  print(fmt::format(
      "==================\nLevel count in file: {} \n\nInter count in file: {} \n\nReward count in file: "
      "{}\n==================",
      s.m_levelCount, s.m_interCount, s.m_rewardCount));
}

void CustomConsoleCommands::SwitchLogLevelMode(int logLevelInt) {
  // Keeps the cast below within 0 to 2: -3 becomes 0 and 7 becomes 2.
  const int clamped = logLevelInt < 0 ? 0 : logLevelInt > 2 ? 2 : logLevelInt;
  // A reference into the shared settings, so the assignment takes effect at once; the log shows
  // the old name, then the new number and name.
  PellwickLogLevel& level = PellwickSettings::Get().m_generalSettings.m_pellwickEventsLogLevel;
  engine::log::info(enumName(level));
  level = static_cast<PellwickLogLevel>(clamped);
  engine::log::info(std::to_string(clamped));
  engine::log::info(enumName(level));
}

void CustomConsoleCommands::Declare(std::vector<DebugConsole::Command>& commands) {
  using Args = const std::vector<int>&;
  commands.push_back({"Debug.Mediation",
                      std::string("Opens the ") + MediationSdk::kName + " mediation debugger",
                      {},
                      0,
                      [](Args) { OpenMediationDebugger(); }});
  commands.push_back({"Debug.UserInfo", "Log loaded user ID", {}, 0, [](Args) { LogUserId(); }});
  commands.push_back(
      {"Debug.UserInfoFile", "Read file and log stored user id", {}, 0, [](Args) { LogUserIdFomFile(); }});
  commands.push_back(
      {"Debug.Stats", "Log stats from loaded class", {}, 0, [](Args) { LogCurrentStatsFromClass(); }});
  commands.push_back(
      {"Debug.StatsFile", "Log stats from file", {}, 0, [](Args) { LogCurrentStatsFromFile(); }});
  commands.push_back(
      {"Debug.LogLevel", "Switch log level", {"0 = Supress", "1 = Debug", "2 =  Verbose"}, 1, [](Args a) {
         // a[0] exists because Execute rejects a line whose argument count differs from the arity
         // of 1 declared here.
         SwitchLogLevelMode(a[0]);
       }});
}

}  // namespace game
