#pragma once
// The SDK's settings object "PellwickSettings": content/Resources/PellwickSettings.json,
// loaded once by that name on first use and cached for the rest of the run.
//
// The file holds three parts by their field names:
//   { "m_generalSettings": { "m_startSdkManually": false, ..., "m_defaultGDPR_Preset":
//   "@sdk/gdprDefault.json" },
//     "m_mediationSettings": { "GDPR_REGION_CODES": ["AT", ...], "m_countryCode": null },
//     "m_attributionSettings": { "m_useAttribution": true } }
// A field left out keeps its default. A missing file, a file that is not JSON, or a field
// of the wrong kind logs one error line naming the file and the place, and the defaults
// stand for what could not be read; the SDK still starts.
//
// Consent presets are files of their own ({ "format": "oreisles-gdpr-preset/1",
// "m_screenTemplate": "@templates/gdprScreen.json" }), named in the settings by content
// path and loaded when first asked for.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "src/sdk/PellwickTypes.h"

namespace game {

/// A consent-screen preset: the template of the screen to show.
class GDPR_presetObject {
 public:
  engine::Prefab m_screenTemplate;

  const engine::Prefab& RelativeTemplate() const { return m_screenTemplate; }
  /// Loads a preset file; null (with one error line naming the file) when it cannot.
  static std::shared_ptr<GDPR_presetObject> Load(const std::string& contentPath);
};

class PellwickGeneralSettings {
 public:
  static constexpr const char* m_sdkVersion = "1.1.4f1";

  bool m_startSdkManually = false;
  bool m_enableIngameConsole = true;
  bool m_useSocialSdk = true;
  bool m_overrideGDPR_region = false;
  bool m_enableGDPR_screen = true;
  bool m_pauseGameOnGDPR = true;
  std::string m_AB_group;
  std::int32_t m_AB_test = 0;
  PellwickLogLevel m_pellwickEventsLogLevel = PellwickLogLevel::Verbose;
  /// Content paths of the presets; the active one may be empty.
  std::string m_activeGDPR_PresetPath;
  std::string m_defaultGDPR_PresetPath;

  /// The active preset; with none set, the default preset becomes the active one. Null
  /// when neither can be loaded.
  std::shared_ptr<GDPR_presetObject> ActiveGDPR_Preset();
  void UpdateRemoteConfigVariables(const RemoteConfigInitResult& result);

 private:
  std::shared_ptr<GDPR_presetObject> active_;
};

class PellwickMediationSettings {
 public:
  std::vector<std::string> GDPR_REGION_CODES = {"AT", "BE", "BG", "CY", "CZ", "DK", "EE", "FI", "FR",
                                                "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT",
                                                "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB"};
  /// The country the mediation stand-in reports when ORE_ISLES_COUNTRY is not set; none
  /// (null in the file) falls back to the locale's region.
  std::optional<std::string> m_countryCode;
};

class PellwickAttributionSettings {
 public:
  bool m_useAttribution = true;
};

class PellwickSettings {
 public:
  PellwickGeneralSettings m_generalSettings;
  PellwickMediationSettings m_mediationSettings;
  PellwickAttributionSettings m_attributionSettings;

  /// The settings, loaded on the first call.
  static PellwickSettings& Get();
  /// Reads settings from JSON text; `file` names it in error lines.
  static PellwickSettings Parse(const std::string& text, const std::string& file);
};

}  // namespace game
