#pragma once
// The ad-callback relay: where the mediation SDK's ad callbacks land. An interstitial or a
// rewarded ad shown counts in the SDK's statistics (ExternalData). The launcher creates the
// one instance; the stand-in mediation SDK shows no ads, so nothing calls it yet.
namespace game {

class PellwickCallbacks {
 public:
  static void CreateInstance();
  /// The relay, or null before CreateInstance.
  static PellwickCallbacks* Instance();

  void OnInterstitialDisplayed();
  void OnRewardedDisplayed();
};

}  // namespace game
