#pragma once
// Small local stand-ins of the platform SDKs the publisher SDK drives: ad mediation,
// analytics, remote configuration, install attribution, the social SDK and an ad network,
// plus what the device tells about itself. None is a real service; each keeps the state
// the launcher relies on, writes what a real one would send to files in the data folder
// (only where its switches allow it) and logs one line per happening.
//
// Threads: everything here is called on the main thread, except the analytics dependency
// check's handler (AnalyticsSdk::CheckAndFixDependenciesAsync), which runs on a worker
// thread; the analytics state is therefore guarded by a lock.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "src/sdk/PellwickTypes.h"

namespace game {

/// What the device reports about itself.
class DevicePlatform {
 public:
  /// "ios" when ORE_ISLES_PLATFORM says so (tests), otherwise this build's own platform.
  static std::string Name();
  static bool IsIosPlayer();
  /// A stable id of this device for this game: a hash of the machine id, never the id itself.
  static std::string DeviceUniqueIdentifier();
  /// The region of the user's locale ("de_DE.UTF-8" gives "DE"), or nothing.
  static std::optional<std::string> LocaleRegion();
};

/// The mediation SDK's configuration record, as its initialisation returns it.
struct MediationSdkConfiguration {
  /// The user's country code; nothing when no source tells it.
  std::optional<std::string> countryCode;
};

/// Ad mediation. The country code comes from ORE_ISLES_COUNTRY when set (even empty), else
/// the settings' `m_countryCode`, else the locale's region.
class MediationSdk {
 public:
  static constexpr const char* kName = "TideMediation";
  static MediationSdkConfiguration Initialize();
  static bool IsInitialized();
  static void SetHasUserConsent(bool consent);
  static bool HasUserConsent();
  static void ShowMediationDebugger();
  static bool DebuggerVisible();
  /// Draws the debugger window (Dear ImGui) while it is open; the console's GUI pass calls it.
  static void DrawDebugger();
};

/// Analytics with its event log, analytics/events.jsonl in the data folder, written only
/// while collection is on.
class AnalyticsSdk {
 public:
  static constexpr const char* kName = "Lantern";
  enum class DependencyStatus { Available, UnavailablePermission, UnavailableOther };
  enum class LogLevel { Verbose, Debug, Info, Warning, Error, Assert };

  /// Checks on a worker thread that the analytics folder can be written, then calls
  /// `handler` with the outcome on that thread. The future is ready once it returned.
  static std::future<void> CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> handler);
  static void SetUserId(const std::string& id);
  static void SetSessionTimeoutDuration(std::int64_t milliseconds);
  static void SetAnalyticsCollectionEnabled(bool on);
  static void SetUserProperty(const std::string& name, const std::string& value);
  static void SetLogLevel(LogLevel level);
  /// Appends `{ "event": name, ...fields, "time": time }` while collection is on.
  static void LogEvent(const std::string& name, const nlohmann::json& fields, const std::string& time);

  struct State {
    std::string userId;
    std::int64_t sessionTimeoutMs = 0;
    bool collectionEnabled = false;
    std::map<std::string, std::string> userProperties;
    LogLevel logLevel = LogLevel::Warning;
  };
  static State Snapshot();
  static std::filesystem::path EventsFile();
};

const char* dependencyStatusName(AnalyticsSdk::DependencyStatus s);

/// Remote configuration: remote-config.json in the data folder,
/// { "ab_group": "B", "ab_test": 3 }. No file means no configuration.
class RemoteConfigSdk {
 public:
  static std::optional<RemoteConfigInitResult> Fetch();
};

/// Install attribution, the social SDK and the ad network: state and log lines.
class AttributionSdk {
 public:
  static void Start();
  static bool Started();
};

class SocialSdk {
 public:
  static constexpr const char* kName = "Harbor";
  static bool IsInitialized();
  /// Initialises and then calls `done`.
  static void Init(const std::function<void()>& done);
  static void ActivateApp();
  static int Activations();
};

class AdNetworkSdk {
 public:
  static void Initialize();
  static bool IsInitialized();
};

}  // namespace game
