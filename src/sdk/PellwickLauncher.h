#pragma once
// The launcher that brings up the publisher SDK when the app starts. It stands in the boot
// scene (build index 0); the first launcher created becomes `Instance`, survives scene
// loads, and any later one removes itself with the duplicate error.
//
// At creation it makes the SDK's run-time objects (callback relay, game-event facade, the
// initialisers, the debug console when the settings ask for it, the event queue) and,
// unless the settings ask for a manual start, runs the start-up sequence as a timed
// routine: mediation; for users in a GDPR region the consent screen; then analytics with
// crash reporting, remote configuration, attribution, the social SDK and the ad network;
// then the end callbacks. `InitSequenceComplete` turns true only after both end callbacks
// have returned.
//
// The consent screen is a copy of the active preset's template under the launcher; with
// `m_pauseGameOnGDPR` the game's time scale is 0 while it is up. The event queue is
// released once analytics is running and dropped after a decline (or where no analytics
// step runs), so nothing about a user who declined is written.
//
// The static callbacks are channels: each raise is in the run trace (owner
// "PellwickLauncher"), and firing one nobody subscribed to is harmless.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "src/core/Channel.h"
#include "src/sdk/AnalyticsInitializer.h"
#include "src/sdk/Initializers.h"
#include "src/sdk/PellwickTypes.h"

namespace game {

class PellwickLauncher final : public engine::Component {
  ORE_COMPONENT(PellwickLauncher)

 public:
  static inline PellwickLauncher* instance = nullptr;
  std::unique_ptr<AnalyticsInitializer> analyticsInit;
  std::unique_ptr<RemoteConfigInitializer> remoteConfigInit;
  std::unique_ptr<MediationInitializer> mediationInit;
  std::unique_ptr<AttributionInitializer> attributionInit;
  bool m_initSequenceComplete = false;
  /// The debug console's template; may be empty.
  engine::Prefab m_consoleTemplate;
  MediationSdkConfiguration m_mediationSdkConfig;
  static inline Channel<> m_OnPellwickInitialized{"PellwickLauncher", "m_OnPellwickInitialized"};
  static inline Channel<ConsentValue> m_OnPellwickInitializedWithConsentStatus{
      "PellwickLauncher", "m_OnPellwickInitializedWithConsentStatus"};
  static inline Channel<std::string, std::int32_t> m_OnRemoteConfigRecived{"PellwickLauncher",
                                                                           "m_OnRemoteConfigRecived"};

  ~PellwickLauncher() override;

  static PellwickLauncher* Instance() { return instance; }
  /// The saved user id (empty without a user record).
  std::string UUID() const;
  bool IsFirstLaunch() const;
  bool InitSequenceComplete() const { return m_initSequenceComplete; }
  const MediationSdkConfiguration& MediationSdkConfig() const { return m_mediationSdkConfig; }

  /// Manual start; both do nothing unless the settings ask for a manual start. Every call
  /// runs the whole sequence again.
  void StartSDK();
  void StartSDK(const std::string& uuid);

  /// Whether `countryCode` is in the GDPR region list (an entry containing it, exactly).
  static bool IsGdprCountry(const std::string& countryCode);
  /// The app paused (true) or came back (false).
  void OnApplicationPause(bool paused);

  void onCreated() override;
  void onDestroyed() override;
  void onAppPaused() override { OnApplicationPause(true); }
  void onAppResumed() override { OnApplicationPause(false); }

 private:
  bool CreateInstance();
  void InitiDebugConsole();
  void InitSocialSDK();
  engine::Routine CreationRoutine();
  engine::Routine AutoSDKStart(std::string uuid);
  engine::Routine ManualSDKStart(std::string uuid);
  engine::Routine InitSequnce(std::string uuid);
  engine::Routine InitAnalitics(std::string uuid);
  engine::Routine GDRP_ConsentDialogue(ConsentValue& result);
  void LogSequenceEnd(const std::string& uuid);

  std::function<void()> socialInitHandler_;
  /// Set when a step of the sequence could not go on; the end callbacks then do not fire.
  bool sequenceFailed_ = false;
};

/// The static starter: the launcher's manual start, for the game's code.
class PellwickManualStart {
 public:
  static void StartSDK();
  static void StartSDK(const std::string& uuid);
};

}  // namespace game
