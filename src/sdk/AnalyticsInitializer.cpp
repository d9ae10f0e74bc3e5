/*
 * Brings up analytics and crash reporting for one user id as a coroutine sequence. A dependency
 * check configures both from its handler, the routine waits a frame, collects the outcome and then
 * sets the device property. Failure travels back as text in a string that the outer routine owns
 * and logs.
 */
#include "src/sdk/AnalyticsInitializer.h"

#include <exception>

#include "src/sdk/CrashReporter.h"
#include "src/sdk/PellwickLogger.h"

namespace game {

engine::Routine AnalyticsInitializer::Initilize(std::string uuid) {
  std::string error;
  // `error` lives in this coroutine's frame, which outlasts the awaited routine, so passing it by
  // reference holds across the suspension.
  co_await AnalyticsInit(uuid, error);
  if (!error.empty()) PellwickLogger::LogMessage(error, PellwickLogLevel::Suppress, H_LogType::Error);
}

engine::Routine AnalyticsInitializer::AnalyticsInit(std::string uuid, std::string& error) {
  const std::string_view name = AnalyticsSdk::kName;
  PellwickLogger::LogMessage(PellwickLogger::Banner(name, "_INIT"), PellwickLogLevel::Suppress,
                             H_LogType::Message);
  auto check =
      AnalyticsSdk::CheckAndFixDependenciesAsync([uuid, name](AnalyticsSdk::DependencyStatus status) {
        if (status == AnalyticsSdk::DependencyStatus::Available) {
          AnalyticsSdk::SetUserId(uuid);
          AnalyticsSdk::SetSessionTimeoutDuration(SESSION_TIMEOUT_DURATION);
          // The first call also installs the crash signal handlers, so crash reports start only
          // once the dependencies are available.
          CrashReporter::SetUserId(uuid);
          AnalyticsSdk::SetAnalyticsCollectionEnabled(true);
          PellwickLogger::LogMessage(PellwickLogger::Banner(name, "_DEPENDENCIES_CHECK_COMPLETE"),
                                     PellwickLogLevel::Debug, H_LogType::Message);
          AnalyticsSdk::SetLogLevel(AnalyticsSdk::LogLevel::Assert);
        } else {
          PellwickLogger::LogMessage(std::string("Could not resolve all ") + AnalyticsSdk::kName +
                                         " dependencies: " + dependencyStatusName(status),
                                     PellwickLogLevel::Suppress, H_LogType::Error);
        }
      });
  // The handler's work is done by the next frame or soon after; the sequence goes on there.
  co_await engine::nextFrame();
  try {
    // An exception from the check surfaces here and is turned into text, so it does not leave the
    // routine.
    check.get();
  } catch (const std::exception& e) {
    error = std::string("AnalyticsInitializer: ") + e.what();
  }
  // Comes before the early return so that lines held from the handler are written after a failure
  // too.
  PellwickLogger::FlushPending();
  if (!error.empty()) co_return;
  AnalyticsSdk::SetUserProperty("idfv", DevicePlatform::DeviceUniqueIdentifier());
  PellwickLogger::LogMessage(PellwickLogger::Banner(name, "_INIT_COMPLETE"), PellwickLogLevel::Suppress,
                             H_LogType::Message);
}

}  // namespace game
