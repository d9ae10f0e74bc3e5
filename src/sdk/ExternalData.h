#pragma once
// The SDK's saved user data: the anonymous user record and the usage statistics, each a
// small JSON file in sdk/ of the data folder ("identifier.uid", "statsInfo.uid").
//
// - The records are read on first use (again whenever the data folder changes). With no
//   user-data file this is the first launch: a record with a fresh random UUID (version
//   4, from the operating system's random source) is made in memory and `m_isFirstLaunch`
//   is true; it reaches the disk at the first `SaveAnonUserData`.
// - Files are written atomically and read safely (SdkStorage.h): a damaged file is kept
//   beside a fresh record with one log line.
// - Privacy: once the user has declined, nothing about the user is written. The user file
//   then keeps only the answer (an empty `m_uuid`, so the consent screen is not shown
//   again); the id of the run stays in memory. The statistics reach the disk only while
//   the event queue sends (consent given or not needed), never before consent is settled.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "src/sdk/PellwickTypes.h"

namespace game {

/// The anonymous user record.
struct AnonymusUserData {
  std::string m_uuid;
  ConsentValue m_consentSatus = ConsentValue::none;

  void UpdateConsentStatus(ConsentValue value);
};

/// Usage counters: levels finished, interstitial and rewarded ads shown.
struct AnonStatisticsData {
  std::int32_t m_levelCount = 0;
  std::int32_t m_interCount = 0;
  std::int32_t m_rewardCount = 0;
  /// Counts one more, stopping at the largest count (a stored count may already be there).
  static void CountOne(std::int32_t& count) {
    if (count < INT32_MAX) ++count;
  }
};

class ExternalData {
 public:
  static constexpr const char* USER_DATA_PATH = "/identifier.uid";
  static constexpr const char* STATS_DATA_PATH = "/statsInfo.uid";

  /// The loaded user record; null only when no id could be made (no random source).
  static AnonymusUserData* AnonUserData();
  static AnonStatisticsData& StatsData();
  /// True exactly on the launch that created the user record.
  static bool IsFirstLaunch();

  /// Replaces the loaded record's id by `uuid` (keeping the consent) and returns it.
  static AnonymusUserData* CreateUserDataWithCustomID(const std::string& uuid);
  static void SaveAnonUserData();
  static void SaveStatsData();
  /// Counts a finished level and saves the statistics.
  static void CountLevelFinished();

  static bool IsAnonUserDataFileExist();
  /// A record read afresh from the file (an empty one when it cannot be read).
  static AnonymusUserData ReadAnonUserDataFromFile();
  static bool IsStatsFileExist();
  static AnonStatisticsData ReadStatsDataFromFile();

  /// The folder of both files: sdk/ in the data folder.
  static std::filesystem::path Folder();
  /// A random version-4 UUID, or nothing when the random source fails.
  static std::optional<std::string> NewUuid();
};

}  // namespace game
