/*
 * Runs SDK start-up as a chain of routines that await one another. onCreated claims the single
 * instance and makes the initialisers; the automatic or manual starter then awaits InitSequnce,
 * which runs mediation, decides whether consent must be asked and awaits InitAnalitics where that
 * is allowed. The routines return no value: they report through reference parameters and
 * sequenceFailed_, which has to be tested after the await. The user record in ExternalData carries
 * the consent answer, and the starters save it only after a sequence that did not fail.
 */
#include "src/sdk/PellwickLauncher.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "src/sdk/ExternalData.h"
#include "src/sdk/GDPR_screen_handler.h"
#include "src/sdk/PellwickCallbacks.h"
#include "src/sdk/PellwickEventQueue.h"
#include "src/sdk/PellwickIntegration.h"
#include "src/sdk/PellwickLogger.h"
#include "src/sdk/PellwickSettings.h"

namespace game {
namespace {

void log(const std::string& text, PellwickLogLevel level, H_LogType type = H_LogType::Message) {
  PellwickLogger::LogMessage(text, level, type);
}

PellwickGeneralSettings& general() { return PellwickSettings::Get().m_generalSettings; }

}  // namespace

ORE_DEFINE_COMPONENT(PellwickLauncher)

void PellwickLauncher::describe(engine::TypeBuilder<PellwickLauncher>& t) {
  t.field("m_consoleTemplate", &PellwickLauncher::m_consoleTemplate)
      .tooltip("The debug console's template; may be empty");
  t.readOnly("m_initSequenceComplete", &PellwickLauncher::InitSequenceComplete);
  t.readOnly("UUID", &PellwickLauncher::UUID);
  t.readOnly("IsFirstLaunch", &PellwickLauncher::IsFirstLaunch);
  // The cast picks one of the two StartSDK overloads; without it the member pointer would be
  // ambiguous.
  t.op("StartSDK", static_cast<void (PellwickLauncher::*)()>(&PellwickLauncher::StartSDK));
  t.op("StartSDKWithId",
       static_cast<void (PellwickLauncher::*)(const std::string&)>(&PellwickLauncher::StartSDK));
  t.op("OnApplicationPause", &PellwickLauncher::OnApplicationPause);
}

std::string PellwickLauncher::UUID() const {
  const AnonymusUserData* d = ExternalData::AnonUserData();
  return d ? d->m_uuid : std::string();
}

bool PellwickLauncher::IsFirstLaunch() const { return ExternalData::IsFirstLaunch(); }

// ---------------------------------------------------------------------------------------
// Creation

void PellwickLauncher::onCreated() {
  // A duplicate stops here, before it makes any initialiser or starts a second sequence.
  if (!CreateInstance()) return;
  PellwickCallbacks::CreateInstance();
  PellwickIntegration::CreateInstance();
  analyticsInit = std::make_unique<AnalyticsInitializer>();
  mediationInit = std::make_unique<MediationInitializer>();
  attributionInit = std::make_unique<AttributionInitializer>();
  InitiDebugConsole();
  PellwickEventQueue::InitilizeEventQueue();
  // The manual case returns only after everything above exists, because StartSDK later awaits
  // these same initialisers.
  if (general().m_startSdkManually) return;
  startRoutine(CreationRoutine());
}

void PellwickLauncher::onDestroyed() {
  // A duplicate launcher is destroyed too; the comparison keeps it from clearing the pointer to
  // the first one.
  if (instance == this) instance = nullptr;
}

// An engine torn down without removing its objects (a test's) leaves no dangling instance.
PellwickLauncher::~PellwickLauncher() {
  if (instance == this) instance = nullptr;
}

bool PellwickLauncher::CreateInstance() {
  if (!instance) {
    instance = this;
    engine().keepAcrossLoads(object());
    return true;
  }
  engine().destroy(object());
  engine::log::error("===[Duplicate launcher detected! Launch Aborted!]===");
  return false;
}

void PellwickLauncher::InitiDebugConsole() {
  if (general().m_enableIngameConsole && m_consoleTemplate)
    engine::instantiate(m_consoleTemplate, &transform());
}

engine::Routine PellwickLauncher::CreationRoutine() {
  const AnonymusUserData* user = ExternalData::AnonUserData();
  if (!user) {
    log("Uesr data is NULL! Init aborted!", PellwickLogLevel::Suppress, H_LogType::Error);
    co_return;
  }
  co_await AutoSDKStart(user->m_uuid);
}

// The id is taken by value, as in the other routines: the coroutine keeps its own copy across
// suspensions, where a reference could outlive the string it names.
engine::Routine PellwickLauncher::AutoSDKStart(std::string uuid) {
  co_await InitSequnce(uuid);
  if (sequenceFailed_) co_return;
  LogSequenceEnd(uuid);
  ExternalData::SaveAnonUserData();
  log("=========[INIT_SEQUENCE_FULLY_COMPLETE]=========", PellwickLogLevel::Suppress);
  engine::log::info(" =========[INIT_SEQUENCE_FULLY_COMPLETE] ========= ");
}

void PellwickLauncher::LogSequenceEnd(const std::string& uuid) {
  log("Current custom user_id: " + uuid, PellwickLogLevel::Verbose);
  // The record is read again here because the consent dialogue may have changed it during the
  // sequence.
  const AnonymusUserData* user = ExternalData::AnonUserData();
  log("Current consent status: " + enumName(user ? user->m_consentSatus : ConsentValue::none),
      PellwickLogLevel::Verbose);
}

// ---------------------------------------------------------------------------------------
// Manual start

void PellwickLauncher::StartSDK() {
  if (!general().m_startSdkManually) return;
  startRoutine(ManualSDKStart(UUID()));
}

void PellwickLauncher::StartSDK(const std::string& uuid) {
  if (!general().m_startSdkManually) return;
  const AnonymusUserData* user = ExternalData::CreateUserDataWithCustomID(uuid);
  startRoutine(ManualSDKStart(user->m_uuid));
}

engine::Routine PellwickLauncher::ManualSDKStart(std::string uuid) {
  co_await InitSequnce(uuid);
  if (sequenceFailed_) co_return;
  ExternalData::SaveAnonUserData();
  LogSequenceEnd(uuid);
  log("=========[INIT_SEQUENCE_FULLY_COMPLETE]=========", PellwickLogLevel::Suppress);
}

void PellwickManualStart::StartSDK() {
  if (PellwickLauncher* l = PellwickLauncher::Instance()) l->StartSDK();
}

void PellwickManualStart::StartSDK(const std::string& uuid) {
  if (PellwickLauncher* l = PellwickLauncher::Instance()) l->StartSDK(uuid);
}

// ---------------------------------------------------------------------------------------
// The sequence

engine::Routine PellwickLauncher::InitSequnce(std::string uuid) {
  // Cleared on each run, so a manual start can be tried again after a failed one.
  sequenceFailed_ = false;
  log(std::string("==========[Pellwick_sdk_ver: ") + PellwickGeneralSettings::m_sdkVersion + "]==========",
      PellwickLogLevel::Suppress);
  // Mediation has to come first: the country code tested below is read from m_mediationSdkConfig,
  // which is handed to this step.
  co_await mediationInit->Initilize(uuid, m_mediationSdkConfig);
  // Stays none unless the dialogue ends in accepted, so subscribers also get none for users
  // outside the region and when the screen is turned off.
  ConsentValue received = ConsentValue::none;
  if (DevicePlatform::IsIosPlayer()) {
    // No consent test and no analytics on this platform: nothing may be collected.
    PellwickEventQueue::Drop();
  } else {
    const auto& code = m_mediationSdkConfig.countryCode;
    // A country nobody can tell is treated as inside the region: unknown means protect.
    const bool gdpr = general().m_overrideGDPR_region || !code || IsGdprCountry(*code);
    // With the default region list, "US" is in no entry and goes straight to analytics, while "DE"
    // or an absent code moves on to the screen setting.
    if (!gdpr) {
      co_await InitAnalitics(uuid);
    } else if (!general().m_enableGDPR_screen) {
      co_await InitAnalitics(uuid);
    } else {
      ConsentValue answer = ConsentValue::none;
      co_await GDRP_ConsentDialogue(answer);
      // Leaves before either end callback, with m_initSequenceComplete untouched and the event
      // queue neither released nor dropped by this run.
      if (sequenceFailed_) co_return;
      if (answer == ConsentValue::accepted) {
        received = ConsentValue::accepted;
        MediationSdk::SetHasUserConsent(true);
        co_await InitAnalitics(uuid);
      } else {
        PellwickEventQueue::Drop();
      }
    }
  }
  m_OnPellwickInitializedWithConsentStatus.raise(received);
  m_OnPellwickInitialized.raise();
  m_initSequenceComplete = true;
}

bool PellwickLauncher::IsGdprCountry(const std::string& countryCode) {
  for (const std::string& entry : PellwickSettings::Get().m_mediationSettings.GDPR_REGION_CODES)
    if (entry.find(countryCode) != std::string::npos) return true;
  return false;
}

// The result refers to a local of the awaiting routine, which stays alive because that routine is
// suspended until this one ends. An answer already in the user record is returned at once, without
// a screen; otherwise the screen's answer goes to both the result and the record.
engine::Routine PellwickLauncher::GDRP_ConsentDialogue(ConsentValue& result) {
  log("======[GDPR_DIALOGUIE_CALLED]======", PellwickLogLevel::Verbose);
  AnonymusUserData* user = ExternalData::AnonUserData();
  if (user && user->m_consentSatus != ConsentValue::none) {
    result = user->m_consentSatus;
    co_return;
  }
  const auto preset = general().ActiveGDPR_Preset();
  if (!preset || !preset->RelativeTemplate()) {
    engine::log::error("PellwickLauncher: no consent screen template to show; the start-up sequence stops");
    sequenceFailed_ = true;
    co_return;
  }
  const bool pause = general().m_pauseGameOnGDPR;
  engine::Time& time = engine().time();
  // From here on each way out has to restore the scale, or the game stays frozen.
  if (pause) time.setTimeScale(0);
  engine::Object* screen = engine::instantiate(preset->RelativeTemplate(), &transform());
  auto* handler = screen ? screen->transform().getComponentInChildren<GDPR_screen_handler>() : nullptr;
  if (!handler) {
    engine::log::error(
        "PellwickLauncher: the consent screen template has no GDPR_screen_handler; the start-up "
        "sequence stops");
    if (screen) engine().destroy(*screen);
    if (pause) time.setTimeScale(1);
    sequenceFailed_ = true;
    co_return;
  }
  // Held as a Ref because the screen can be destroyed while this routine waits; a raw pointer
  // would then dangle.
  engine::Ref<GDPR_screen_handler> screenHandler(handler);
  while (screenHandler && screenHandler->m_currentConsent == ConsentValue::none) co_await engine::nextFrame();
  // A screen removed by someone else before an answer counts as a decline: nothing is
  // collected on a consent nobody gave.
  const ConsentValue answer = screenHandler ? screenHandler->m_currentConsent : ConsentValue::declined;
  if (answer == ConsentValue::accepted) {
    log("======[CONSENT_RECIVED!_ACTIVATING_ANALITIC_SDK!]======", PellwickLogLevel::Verbose);
    result = ConsentValue::accepted;
  } else {
    log("======[CONSENT_REJECTED!_SKIPPING_ANALITIC_SDK!]======", PellwickLogLevel::Verbose);
    result = ConsentValue::declined;
  }
  if (user) user->UpdateConsentStatus(result);
  if (pause) time.setTimeScale(1);
  if (screenHandler) engine().destroy(screenHandler->object());
}

engine::Routine PellwickLauncher::InitAnalitics(std::string uuid) {
  co_await analyticsInit->Initilize(uuid);
  PellwickEventQueue::Release();
  if (!remoteConfigInit) remoteConfigInit = std::make_unique<RemoteConfigInitializer>();
  std::optional<RemoteConfigInitResult> config;
  co_await remoteConfigInit->Initilize(uuid, config);
  // When the initialiser leaves this empty, the group and test from the settings stand and the
  // channel is not raised.
  if (config) {
    general().UpdateRemoteConfigVariables(*config);
    // The settings are updated first, so a subscriber that reads them sees the same group and test
    // it was handed.
    m_OnRemoteConfigRecived.raise(general().m_AB_group, general().m_AB_test);
  }
  if (PellwickSettings::Get().m_attributionSettings.m_useAttribution)
    co_await attributionInit->Initilize(uuid);
  InitSocialSDK();
  AdNetworkSdk::Initialize();
}

// An SDK that is already initialised is only activated; otherwise activation is left to the init
// handler. The handler is made once and captures nothing, so running it touches no launcher state.
void PellwickLauncher::InitSocialSDK() {
  log(PellwickLogger::Banner(SocialSdk::kName, "!"), PellwickLogLevel::Suppress);
  if (SocialSdk::IsInitialized()) {
    SocialSdk::ActivateApp();
    return;
  }
  if (!socialInitHandler_) socialInitHandler_ = [] { SocialSdk::ActivateApp(); };
  SocialSdk::Init(socialInitHandler_);
}

// Only a return to the app acts, and only once a sequence has completed.
void PellwickLauncher::OnApplicationPause(bool paused) {
  if (paused) return;
  if (general().m_useSocialSdk && m_initSequenceComplete) InitSocialSDK();
}

}  // namespace game
