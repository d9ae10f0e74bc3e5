// What a scenario trace cannot show: the launcher's state while its end callbacks run,
// the settings file's error handling, and a crash report written from a signal handler.
#include "src/sdk/PellwickLauncher.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "src/sdk/CrashReporter.h"
#include "src/sdk/PellwickSettings.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Creates a new, uniquely named folder under the system's temporary one and returns its path, or
// an empty path when mkdtemp fails.
fs::path freshDir(const char* name) {
  std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

struct CallbackProbe {
  std::vector<std::string> seen;
  void OnStatus(ConsentValue v) {
    seen.push_back(std::string("status ") + enumName(v) +
                   (PellwickLauncher::Instance()->InitSequenceComplete() ? " complete" : ""));
  }
  void OnInitialized() {
    seen.push_back(std::string("initialized") +
                   (PellwickLauncher::Instance()->InitSequenceComplete() ? " complete" : ""));
  }
};

TEST(PellwickLauncher, IsNotCompleteWhileItsEndCallbacksRun) {
  const fs::path dir = freshDir("ore-launcher");
  ASSERT_TRUE(engine::prefs().open(dir));
  // Set before the launcher starts, replacing any value from the environment, so the expected
  // status does not depend on the machine.
  setenv("ORE_ISLES_COUNTRY", "US", 1);
  CallbackProbe probe;
  // The events are static and outlive the launcher, while the probe is a local: it must be
  // unsubscribed before the test returns.
  PellwickLauncher::m_OnPellwickInitializedWithConsentStatus.subscribe<&CallbackProbe::OnStatus>(&probe);
  PellwickLauncher::m_OnPellwickInitialized.subscribe<&CallbackProbe::OnInitialized>(&probe);
  {
    engine::Engine e;
    auto& launcher = e.activeScene().createObject("Launcher").addComponent<PellwickLauncher>();
    ASSERT_EQ(PellwickLauncher::Instance(), &launcher);
    // The sequence advances with the engine's frames; three are enough for it to end here.
    for (int i = 0; i < 3; ++i) e.frame(1.0 / 60);
    EXPECT_TRUE(launcher.InitSequenceComplete());
    EXPECT_FALSE(launcher.UUID().empty());
  }
  // Leaving the block destroyed the engine and the launcher with it, which must also clear the
  // static instance.
  EXPECT_EQ(PellwickLauncher::Instance(), nullptr);
  // Neither entry ends in " complete": the launcher turns complete only after both callbacks have
  // returned, and the status comes first.
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"status none", "initialized"}));
  PellwickLauncher::m_OnPellwickInitializedWithConsentStatus.unsubscribe<&CallbackProbe::OnStatus>(&probe);
  PellwickLauncher::m_OnPellwickInitialized.unsubscribe<&CallbackProbe::OnInitialized>(&probe);
  unsetenv("ORE_ISLES_COUNTRY");
  engine::prefs().close();
  fs::remove_all(dir);
}

TEST(PellwickSettings, AFieldOfTheWrongKindKeepsItsDefaultAndNamesThePlace) {
  std::vector<std::string> errors;
  const int id = engine::log::addListener([&](engine::log::Level l, std::string_view t) {
    if (l == engine::log::Level::Error) errors.emplace_back(t);
  });
  const PellwickSettings s = PellwickSettings::Parse(
      R"({"m_generalSettings": {"m_startSdkManually": "yes", "m_pellwickEventsLogLevel": "Debug", "m_AB_test": 4},
          "m_mediationSettings": {"GDPR_REGION_CODES": ["DE", 3]}})",
      "PellwickSettings.json");
  engine::log::removeListener(id);
  EXPECT_FALSE(s.m_generalSettings.m_startSdkManually);
  EXPECT_EQ(s.m_generalSettings.m_pellwickEventsLogLevel, PellwickLogLevel::Debug);
  EXPECT_EQ(s.m_generalSettings.m_AB_test, 4);
  EXPECT_EQ(s.m_mediationSettings.GDPR_REGION_CODES.size(), 27u);
  EXPECT_EQ(errors,
            (std::vector<std::string>{"PellwickSettings.json: /m_generalSettings/m_startSdkManually: "
                                      "expected true or false; the default is kept",
                                      "PellwickSettings.json: /m_mediationSettings/GDPR_REGION_CODES: "
                                      "expected a list of texts; the default is kept"}));
  // A whole number past 32 bits is refused like one of the wrong kind, never wrapped (2^32 + 4
  // would read as 4); nesting past the content limit is no settings object at all.
  errors.clear();
  const int again = engine::log::addListener([&](engine::log::Level l, std::string_view t) {
    if (l == engine::log::Level::Error) errors.emplace_back(t);
  });
  const PellwickSettings wide =
      PellwickSettings::Parse(R"({"m_generalSettings": {"m_AB_test": 4294967300}})", "s.json");
  const PellwickSettings deep = PellwickSettings::Parse(
      R"({"m_generalSettings": )" + std::string(100000, '[') + std::string(100000, ']') + "}", "d.json");
  engine::log::removeListener(again);
  EXPECT_EQ(wide.m_generalSettings.m_AB_test, 0);
  EXPECT_EQ(errors,
            (std::vector<std::string>{
                "s.json: /m_generalSettings/m_AB_test: expected a 32-bit whole number; the default is kept",
                "d.json: /: not a JSON object; the default settings are used"}));
}

#if GTEST_HAS_DEATH_TEST  // not in the web build's node tests: wasm raises no signals
TEST(CrashReporter, AFatalSignalWritesAReportAndStillEndsTheProcess) {
  const fs::path dir = freshDir("ore-crash");
  EXPECT_EXIT(
      {
        engine::prefs().open(dir);
        CrashReporter::SetUserId("crash-user");
        std::raise(SIGSEGV);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  std::vector<fs::path> reports;
  for (const auto& e : fs::directory_iterator(dir / "crash")) reports.push_back(e.path());
  ASSERT_EQ(reports.size(), 1u);
  std::ifstream in(reports[0]);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str().rfind("signal 11\ntime ", 0), 0u) << ss.str();
  EXPECT_NE(ss.str().find("\nuser crash-user\nbacktrace:\n"), std::string::npos) << ss.str();
  fs::remove_all(dir);
}

// crash/ a link out of the data folder: reports are not written through it, and the signal
// still ends the process. (An abort: the address checker of the sanitizer build would take a
// SIGSEGV no handler of the reporter's catches first.)
TEST(CrashReporter, ACrashFolderLinkedOutOfTheDataFolderGetsNoReport) {
  const fs::path dir = freshDir("ore-crash-link"), outside = freshDir("ore-crash-outside");
  fs::create_directory_symlink(outside, dir / "crash");
  EXPECT_EXIT(
      {
        engine::prefs().open(dir);
        CrashReporter::SetUserId("crash-user");
        std::raise(SIGABRT);
      },
      ::testing::KilledBySignal(SIGABRT), "crash lies outside the data folder through a link");
  EXPECT_TRUE(fs::is_empty(outside));
  fs::remove_all(dir);
  fs::remove_all(outside);
}
#endif

}  // namespace
}  // namespace game
