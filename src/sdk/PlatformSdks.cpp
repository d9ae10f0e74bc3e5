/*
 * Keeps the state of the simulated SDKs in process-wide variables that the static methods set, log
 * and read back. The analytics state sits behind a mutex; the other flags are plain variables and
 * rely on main-thread use. LogEvent takes the collection switch and the user id under that mutex
 * and then appends one JSON line under the data folder, while RemoteConfigSdk::Fetch reads its own
 * file anew on each call. Events logged before collection is enabled are dropped, not queued.
 */
#include "src/sdk/PlatformSdks.h"

#include "engine/content/JsonValue.h"
#include "engine/core/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "src/sdk/PellwickSettings.h"
#include "src/sdk/SdkStorage.h"

#ifndef ORE_NO_IMGUI
#include <imgui.h>
#endif
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace game {
namespace {

namespace fs = std::filesystem;

// Initialize writes only the initialized flag and the configuration, so consent given before it
// survives.
struct MediationState {
  bool initialized = false;
  bool hasUserConsent = false;
  bool debuggerVisible = false;
  MediationSdkConfiguration config;
};
MediationState g_mediation;

// Guards g_analytics. It is not recursive and is held just for a copy or an assignment, never
// during file access or while the dependency handler runs, so that handler may call the setters.
std::mutex g_analyticsMutex;
AnalyticsSdk::State g_analytics;

bool g_attributionStarted = false;
bool g_socialInitialized = false;
int g_socialActivations = 0;
bool g_adNetworkInitialized = false;

}  // namespace

// ---------------------------------------------------------------------------------------
// Device

std::string DevicePlatform::Name() {
  const char* p = std::getenv("ORE_ISLES_PLATFORM");
  // A variable that is set but empty counts as unset. IsIosPlayer compares the value exactly, so
  // "iOS" would not match, and none of the built-in names below is "ios".
  if (p && *p) return p;
#if defined(__ANDROID__)
  return "android";
#elif defined(__APPLE__)
  return "macos";
#else
  return "linux";
#endif
}

bool DevicePlatform::IsIosPlayer() { return Name() == "ios"; }

std::string DevicePlatform::DeviceUniqueIdentifier() {
  std::string machine;
  std::ifstream in("/etc/machine-id");
  // When the file cannot be read, machine stays empty and the hash covers the prefix alone.
  std::getline(in, machine);
  // FNV-1a over a game-specific prefix: stable per device, not the machine id itself.
  std::uint64_t h = 1469598103934665603ull;
  // The cast stops bytes above 127 from being sign-extended where char is signed, which would
  // disturb the high bits of h. The product wraps modulo 2^64, as unsigned arithmetic defines.
  for (char c : "oreisles:" + machine) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  // Sixteen hex digits and the terminator; the zero padding keeps the length fixed for small
  // hashes too.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

std::optional<std::string> DevicePlatform::LocaleRegion() {
  // The first non-empty variable decides alone: with LC_ALL=C and LANG=de_DE.UTF-8 the answer is
  // nothing, because "C" has no underscore and LANG is not looked at.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    // language[_REGION][.codeset][@modifier]
    const std::string locale(v);
    const size_t us = locale.find('_');
    if (us == std::string::npos) return std::nullopt;
    // For "de_DE.UTF-8", us is 2 and end is 5, so the two characters from index 3 give "DE".
    // Without a codeset or modifier the rest of the string is the region.
    const size_t end = locale.find_first_of(".@", us);
    const std::string region =
        locale.substr(us + 1, end == std::string::npos ? std::string::npos : end - us - 1);
    if (region.empty()) return std::nullopt;
    return region;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Mediation

MediationSdkConfiguration MediationSdk::Initialize() {
  MediationSdkConfiguration c;
  if (const char* env = std::getenv("ORE_ISLES_COUNTRY"))
    c.countryCode = std::string(env);
  else if (PellwickSettings::Get().m_mediationSettings.m_countryCode)
    c.countryCode = PellwickSettings::Get().m_mediationSettings.m_countryCode;
  else
    c.countryCode = DevicePlatform::LocaleRegion();
  g_mediation.initialized = true;
  g_mediation.config = c;
  engine::log::info("{}: initialised; country {}", kName,
                    c.countryCode ? "\"" + *c.countryCode + "\"" : "unknown");
  return c;
}

bool MediationSdk::IsInitialized() { return g_mediation.initialized; }

void MediationSdk::SetHasUserConsent(bool consent) {
  g_mediation.hasUserConsent = consent;
  engine::log::info("{}: has user consent {}", kName, consent ? "true" : "false");
}

bool MediationSdk::HasUserConsent() { return g_mediation.hasUserConsent; }

void MediationSdk::ShowMediationDebugger() {
  g_mediation.debuggerVisible = true;
  engine::log::info("{}: debugger opened", kName);
}

bool MediationSdk::DebuggerVisible() { return g_mediation.debuggerVisible; }

void MediationSdk::DrawDebugger() {
#ifndef ORE_NO_IMGUI
  // ImGui calls need a current context, so a run without a GUI leaves here even with the debugger
  // open.
  if (!g_mediation.debuggerVisible || !ImGui::GetCurrentContext()) return;
  ImGui::SetNextWindowSize(ImVec2(360, 180), ImGuiCond_FirstUseEver);
  // Passing the flag gives the window a close button that clears it; the next call then returns
  // early until ShowMediationDebugger sets it again.
  if (ImGui::Begin("TideMediation debugger", &g_mediation.debuggerVisible)) {
    const auto& code = g_mediation.config.countryCode;
    ImGui::Text("Initialised: %s", g_mediation.initialized ? "yes" : "no");
    ImGui::Text("Country code: %s", code ? (code->empty() ? "(empty)" : code->c_str()) : "unknown");
    ImGui::Text("Has user consent: %s", g_mediation.hasUserConsent ? "yes" : "no");
    ImGui::Text("Ad network: %s", AdNetworkSdk::IsInitialized() ? "initialised" : "not initialised");
  }
  // ImGui requires End after each Begin, even when Begin returned false for a collapsed window.
  ImGui::End();
#endif
}

// ---------------------------------------------------------------------------------------
// Analytics

const char* dependencyStatusName(AnalyticsSdk::DependencyStatus s) {
  switch (s) {
    case AnalyticsSdk::DependencyStatus::Available:
      return "Available";
    case AnalyticsSdk::DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case AnalyticsSdk::DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

fs::path AnalyticsSdk::EventsFile() { return sdk::dataFolder() / "analytics" / "events.jsonl"; }

std::future<void> AnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> handler) {
  // Resolved on the calling thread, since dataFolder asks the engine's preferences store; the task
  // works on its own captured copy of the path.
  const fs::path folder = EventsFile().parent_path();
#ifdef __EMSCRIPTEN__
  // A page has no threads: the check runs on the main thread when its result is asked for.
  constexpr auto policy = std::launch::deferred;
#else
  constexpr auto policy = std::launch::async;
#endif
  // The caller must keep the future: under the async policy its destructor waits for the task, and
  // under the deferred policy the handler runs only once the future is waited for or read.
  return std::async(policy, [folder, handler = std::move(handler)] {
    std::error_code ec;
    fs::create_directories(folder, ec);
    DependencyStatus status = DependencyStatus::Available;
    // A folder that cannot be created is reported as UnavailableOther; one that exists but refuses
    // writing as UnavailablePermission.
    if (ec)
      status = DependencyStatus::UnavailableOther;
    else if (::access(folder.c_str(), W_OK) != 0)
      status = DependencyStatus::UnavailablePermission;
    // An exception thrown by the handler is stored in the future and rethrown by get().
    handler(status);
  });
}

void AnalyticsSdk::SetUserId(const std::string& id) {
  std::lock_guard<std::mutex> lock(g_analyticsMutex);
  g_analytics.userId = id;
}

void AnalyticsSdk::SetSessionTimeoutDuration(std::int64_t milliseconds) {
  std::lock_guard<std::mutex> lock(g_analyticsMutex);
  g_analytics.sessionTimeoutMs = milliseconds;
}

void AnalyticsSdk::SetAnalyticsCollectionEnabled(bool on) {
  std::lock_guard<std::mutex> lock(g_analyticsMutex);
  g_analytics.collectionEnabled = on;
}

void AnalyticsSdk::SetUserProperty(const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> lock(g_analyticsMutex);
  g_analytics.userProperties[name] = value;
}

void AnalyticsSdk::SetLogLevel(LogLevel level) {
  std::lock_guard<std::mutex> lock(g_analyticsMutex);
  // Stored for Snapshot; LogEvent does not filter by it.
  g_analytics.logLevel = level;
}

AnalyticsSdk::State AnalyticsSdk::Snapshot() {
  std::lock_guard<std::mutex> lock(g_analyticsMutex);
  // The copy is made while the lock is held, so the caller gets a consistent state that later
  // setters do not change.
  return g_analytics;
}

void AnalyticsSdk::LogEvent(const std::string& name, const nlohmann::json& fields, const std::string& time) {
  std::string userId;
  {
    // The lock ends with this block, so the slow file work below does not hold up the setters.
    std::lock_guard<std::mutex> lock(g_analyticsMutex);
    if (!g_analytics.collectionEnabled) return;
    userId = g_analytics.userId;
  }
  nlohmann::json line = {{"event", name}};
  // The order of writes settles name clashes: a field called "event" replaces the event name,
  // while "time" and "user_id" are set afterwards and win over fields of those names. Fields must
  // be an object or null, because key() throws for array elements.
  for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = *it;
  line["time"] = time;
  line["user_id"] = userId;
  const fs::path file = EventsFile();
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // One write of the whole line, never through a link put where the log should be.
  std::string error;
  if (!ec && !engine::files::insideFolder(file.string(), sdk::dataFolder().string()))
    error = "it lies outside the data folder through a link";
  // The append is tried only when both earlier steps succeeded. An indent of -1 keeps the JSON on
  // one line, as the log format needs, and the replace handler substitutes invalid UTF-8 where
  // dump would otherwise throw. A failed event is not retried.
  if (ec || !error.empty() ||
      !engine::files::appendFile(
          file.string(), line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", error))
    engine::log::warning("{}: cannot write {}: the {} event is dropped{}", kName, file.string(), name,
                         error.empty() ? "" : " (" + error + ")");
}

// ---------------------------------------------------------------------------------------
// Remote configuration

std::optional<RemoteConfigInitResult> RemoteConfigSdk::Fetch() {
  const fs::path file = sdk::dataFolder() / "remote-config.json";
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link goes on to the read below instead of
  // passing for a missing file.
  if (!fs::exists(fs::symlink_status(file, ec))) return std::nullopt;
  std::string text, error;
  nlohmann::json j;
  if (!engine::Assets::readFile(file.string(), file.string(), text, error,
                                engine::Assets::kMaxSettingsBytes) ||
      !engine::content::parseJson(text, j, error)) {
    // An error that already starts with the path is logged as it is; any other gets the path and
    // the JSON root "/" put before it.
    engine::log::error("{}; no remote configuration",
                       error.rfind(file.string(), 0) == 0 ? error : file.string() + ": /: " + error);
    return std::nullopt;
  }
  // The type and contains checks must come before each lookup, because operator[] on a mutable
  // object inserts a missing key. Extra keys are ignored, and 3.0 is refused since it is not
  // stored as an integer.
  const bool ok = j.is_object() && j.contains("ab_group") && j["ab_group"].is_string() &&
                  j.contains("ab_test") && j["ab_test"].is_number_integer();
  if (!ok) {
    engine::log::error(
        "{}: /: expected {{ \"ab_group\": text, \"ab_test\": whole number }}; no remote configuration",
        file.string());
    return std::nullopt;
  }
  const nlohmann::json& test = j["ab_test"];
  // Unsigned values are compared unsigned: 18446744073709551615 read as a signed 64-bit number
  // would become -1 and pass the range test. 3000000000 is refused here because it exceeds
  // 2147483647.
  if (test.is_number_unsigned()
          ? test.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)
          : test.get<std::int64_t>() < INT32_MIN || test.get<std::int64_t>() > INT32_MAX) {
    engine::log::error("{}: /ab_test: expected a 32-bit whole number; no remote configuration",
                       file.string());
    return std::nullopt;
  }
  return RemoteConfigInitResult{j["ab_group"].get<std::string>(),
                                static_cast<std::int32_t>(test.get<std::int64_t>())};
}

// ---------------------------------------------------------------------------------------
// Attribution, social, ad network

void AttributionSdk::Start() {
  g_attributionStarted = true;
  engine::log::info("Compass: attribution started");
}

bool AttributionSdk::Started() { return g_attributionStarted; }

bool SocialSdk::IsInitialized() { return g_socialInitialized; }

void SocialSdk::Init(const std::function<void()>& done) {
  // Set before the callback, so `done` already sees IsInitialized() as true. The callback runs
  // before Init returns, and again on each repeated Init; an empty one is skipped.
  g_socialInitialized = true;
  engine::log::info("{}: initialised", kName);
  if (done) done();
}

void SocialSdk::ActivateApp() {
  // Counts each call, whether or not Init has run.
  ++g_socialActivations;
  engine::log::info("{}: app activated", kName);
}

int SocialSdk::Activations() { return g_socialActivations; }

void AdNetworkSdk::Initialize() {
  g_adNetworkInitialized = true;
  engine::log::info("Buoy: ad network initialised");
}

bool AdNetworkSdk::IsInitialized() { return g_adNetworkInitialized; }

}  // namespace game
