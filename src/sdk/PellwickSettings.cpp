/*
 * Turns JSON text into typed settings and loads consent presets on demand. Get runs Parse once;
 * Parse makes one PartReader for each part, and a read replaces its default only after the value
 * has passed its check. The object Get returns is shared and mutable: remote configuration and the
 * preset choice write into it in memory. Errors go to engine::log and not to PellwickLogger,
 * because the logger calls Get and would re-enter the initialisation of its static.
 */
#include "src/sdk/PellwickSettings.h"

#include <nlohmann/json.hpp>

#include "engine/content/JsonValue.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace game {
namespace {

using json = nlohmann::json;

// Reads the fields of one part, each by its name, leaving defaults where the file is
// silent or wrong.
class PartReader {
 public:
  // A missing part leaves part_ null without an error, and a part of another kind logs once.
  // Either way find then returns null for each key, so its fields keep their defaults without
  // further errors.
  PartReader(const json& root, const char* part, const std::string& file)
      : file_(file), pointer_(std::string("/") + part) {
    auto it = root.find(part);
    if (it == root.end()) return;
    if (!it->is_object()) {
      error(pointer_, "expected an object");
      return;
    }
    part_ = &*it;
  }

  void read(const char* key, bool& out) { get(key, out, &json::is_boolean, "true or false"); }
  void read(const char* key, std::string& out) { get(key, out, &json::is_string, "a text"); }
  // The JSON library parses non-negative whole numbers as unsigned, so each sign gets its own
  // range test: 2147483648 fails the first and -2147483649 the second. A value such as 5.0 is a
  // float and is refused before either.
  void read(const char* key, std::int32_t& out) {
    const json* v = find(key);
    if (!v) return;
    // A whole number past 32 bits is refused, not wrapped into range.
    if (!v->is_number_integer() ||
        (v->is_number_unsigned() ? v->get<std::uint64_t>() > INT32_MAX
                                 : v->get<std::int64_t>() < INT32_MIN || v->get<std::int64_t>() > INT32_MAX))
      return error(pointer_ + "/" + key, "expected a 32-bit whole number");
    out = static_cast<std::int32_t>(v->get<std::int64_t>());
  }
  // One wrong element refuses the whole list, so ["AT", 5] keeps the default codes; an empty list
  // is accepted and replaces them.
  void read(const char* key, std::vector<std::string>& out) {
    const json* v = find(key);
    if (!v) return;
    bool ok = v->is_array();
    for (size_t i = 0; ok && i < v->size(); ++i) ok = (*v)[i].is_string();
    if (!ok) return error(pointer_ + "/" + key, "expected a list of texts");
    out = v->get<std::vector<std::string>>();
  }
  // Null and absence differ: null empties the value, while an absent key leaves it as it was.
  void read(const char* key, std::optional<std::string>& out) {
    const json* v = find(key);
    if (!v) return;
    if (v->is_null()) return out.reset();
    if (!v->is_string()) return error(pointer_ + "/" + key, "expected a text or null");
    out = v->get<std::string>();
  }
  // A text or a whole number goes to the enumeration's own conversion, and another kind goes in as
  // an empty Value; the wording of a refusal comes from that conversion.
  void read(const char* key, PellwickLogLevel& out) {
    const json* v = find(key);
    if (!v) return;
    engine::ValueContext ctx;
    std::string err;
    const engine::Value value = v->is_string()           ? engine::Value(v->get<std::string>())
                                : v->is_number_integer() ? engine::Value(v->get<std::int64_t>())
                                                         : engine::Value();
    if (!engine::ValueTraits<PellwickLogLevel>::from(value, out, ctx, err)) error(pointer_ + "/" + key, err);
  }
  /// A preset reference: a content path or null.
  void readPath(const char* key, std::string& out) {
    const json* v = find(key);
    if (!v) return;
    if (v->is_null()) return out.clear();
    if (!v->is_string())
      return error(pointer_ + "/" + key, "expected a content path (\"@sdk/x.json\") or null");
    out = v->get<std::string>();
  }

 private:
  const json* find(const char* key) const {
    if (!part_) return nullptr;
    auto it = part_->find(key);
    return it == part_->end() ? nullptr : &*it;
  }
  // The kind is tested first because the library's get throws on a mismatch, such as a text read
  // as a boolean.
  template <class T>
  void get(const char* key, T& out, bool (json::*is)() const noexcept, const char* expected) {
    const json* v = find(key);
    if (!v) return;
    if (!(v->*is)()) return error(pointer_ + "/" + key, std::string("expected ") + expected);
    out = v->get<T>();
  }
  void error(const std::string& at, const std::string& what) const {
    engine::log::error("{}: {}: {}; the default is kept", file_, at, what);
  }

  // This and part_ refer to data owned outside, so a reader must not outlive the file name and the
  // JSON root it was built from.
  const std::string& file_;
  std::string pointer_;
  const json* part_ = nullptr;
};

}  // namespace

std::shared_ptr<GDPR_presetObject> GDPR_presetObject::Load(const std::string& contentPath) {
  const std::string file = engine::Assets::resolvePath(contentPath);
  auto fail = [&](const std::string& what) {
    engine::log::error("{}: {}", file, what);
    return std::shared_ptr<GDPR_presetObject>();
  };
  std::string text, err;
  if (!engine::Assets::readText(contentPath, text, err))
    return fail("cannot read the consent preset (" + err + ")");
  json root;
  if (!engine::content::parseJson(text, root, err) || !root.is_object())
    return fail("/: the consent preset is not a JSON object");
  if (root.value("format", "") != "oreisles-gdpr-preset/1")
    return fail("/format: expected \"oreisles-gdpr-preset/1\"");
  auto it = root.find("m_screenTemplate");
  if (it == root.end() || !it->is_string()) return fail("/m_screenTemplate: expected a template path");
  // The template is loaded together with the preset, so a bad template path gives null here and
  // not a preset with nothing to show.
  auto source = engine::Assets::load<engine::TemplateSource>(it->get<std::string>(), err);
  if (!source) return fail("/m_screenTemplate: " + err);
  auto preset = std::make_shared<GDPR_presetObject>();
  preset->m_screenTemplate = engine::Prefab(source);
  return preset;
}

// The first preset that loads is cached, and later changes to the paths then have no effect. A
// failed load leaves active_ null, so the next call tries again.
std::shared_ptr<GDPR_presetObject> PellwickGeneralSettings::ActiveGDPR_Preset() {
  if (active_) return active_;
  if (m_activeGDPR_PresetPath.empty()) m_activeGDPR_PresetPath = m_defaultGDPR_PresetPath;
  if (m_activeGDPR_PresetPath.empty()) {
    engine::log::error("PellwickSettings: no consent preset is set");
    return nullptr;
  }
  active_ = GDPR_presetObject::Load(m_activeGDPR_PresetPath);
  return active_;
}

// Changes only the settings in memory; the file is not written.
void PellwickGeneralSettings::UpdateRemoteConfigVariables(const RemoteConfigInitResult& result) {
  m_AB_group = result.m_ab_group;
  m_AB_test = result.m_ab_test;
}

PellwickSettings PellwickSettings::Parse(const std::string& text, const std::string& file) {
  PellwickSettings s;
  json root;
  // Text that does not parse, or parses to something like a list, gives the full defaults after a
  // single error.
  if (std::string why; !engine::content::parseJson(text, root, why) || !root.is_object()) {
    engine::log::error("{}: /: not a JSON object; the default settings are used", file);
    return s;
  }
  PartReader general(root, "m_generalSettings", file);
  PellwickGeneralSettings& g = s.m_generalSettings;
  general.read("m_startSdkManually", g.m_startSdkManually);
  general.read("m_enableIngameConsole", g.m_enableIngameConsole);
  general.read("m_useSocialSdk", g.m_useSocialSdk);
  general.read("m_overrideGDPR_region", g.m_overrideGDPR_region);
  general.read("m_enableGDPR_screen", g.m_enableGDPR_screen);
  general.read("m_pauseGameOnGDPR", g.m_pauseGameOnGDPR);
  general.read("m_AB_group", g.m_AB_group);
  general.read("m_AB_test", g.m_AB_test);
  general.read("m_pellwickEventsLogLevel", g.m_pellwickEventsLogLevel);
  general.readPath("m_activeGDPR_Preset", g.m_activeGDPR_PresetPath);
  general.readPath("m_defaultGDPR_Preset", g.m_defaultGDPR_PresetPath);
  PartReader mediation(root, "m_mediationSettings", file);
  mediation.read("GDPR_REGION_CODES", s.m_mediationSettings.GDPR_REGION_CODES);
  mediation.read("m_countryCode", s.m_mediationSettings.m_countryCode);
  PartReader attribution(root, "m_attributionSettings", file);
  attribution.read("m_useAttribution", s.m_attributionSettings.m_useAttribution);
  return s;
}

// The static is initialised on the first call, and the language guarantees this happens once even
// when threads arrive together. A missing file is therefore reported once and not looked for
// again.
PellwickSettings& PellwickSettings::Get() {
  static PellwickSettings settings = [] {
    const auto path = engine::Resources::find("PellwickSettings");
    const auto text = engine::Resources::loadText("PellwickSettings");
    if (!path || !text) {
      engine::log::error("{}: the SDK settings \"PellwickSettings\" are missing; the defaults are used",
                         engine::Assets::resolvePath("Resources"));
      return PellwickSettings();
    }
    return Parse(*text, *path);
  }();
  return settings;
}

}  // namespace game
