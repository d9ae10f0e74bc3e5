// oreisles play --autoplay --headless as CI runs it: the bot plays levels from an empty
// store and the saved progress afterwards is the progress of a real run.
#include "apps/oreisles/autoplay/Autoplay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>

#include "apps/oreisles/common/Commands.h"
#include "apps/oreisles/common/SceneRun.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/ui/UiSystem.h"
#include "src/game/PlaySnapshot.h"
#include "support/EngineHarness.h"
#include "support/Process.h"

using testing_support::oreislesBinary;
using testing_support::projectRoot;
using testing_support::runProcess;

namespace {

std::string freshDataDir(const std::string& name) {
  const std::string dir =
      ::testing::TempDir() + "/oreisles-autoplay-" + name + "-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

struct Saved {
  std::map<std::string, int> keys;
  int get(const std::string& k) const {
    const auto it = keys.find(k);
    return it == keys.end() ? 0 : it->second;
  }
};

Saved readStore(const std::string& dir) {
  engine::PrefsStore store;
  EXPECT_TRUE(store.open(dir));
  Saved s;
  for (const auto& [k, v] : store.all()) s.keys[k] = v;
  store.close();
  return s;
}

// Every purchase leaves a trace in the store: a resource button's counter, a laser
// button's key, a built station.
int purchasesIn(const Saved& s) {
  int n = s.get("BUILD_Upgrade") + s.get("BUILD_Health");
  for (const auto& [k, v] : s.keys) {
    if (k.size() > 12 && k.compare(k.size() - 12, 12, "_PRICE_CAUNT") == 0) n += v;
    if (k.rfind("LaserBuy", 0) == 0 || k.rfind("LaserBtn", 0) == 0) n += v;
  }
  return n;
}

// Levels 1 to 3 of the game, and the three levels of the small fixture island (which has
// guards in the lanes on its third level), each from an empty store. With touch input the
// bot has only synthesised fingers: a level it cannot start or a button it cannot tap
// leaves it stuck.
TEST(AutoplayCommand, PlaysThreeLevelsFromAnEmptyStore) {
  struct Case {
    const char* name;
    std::string content;
    const char* input;
  } cases[] = {
      {"game", projectRoot() + "/content", "direct"},
      {"game-touch", projectRoot() + "/content", "touch"},
      {"fixture", projectRoot() + "/tests/fixtures/autoplay", "direct"},
      {"fixture-touch", projectRoot() + "/tests/fixtures/autoplay", "touch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = freshDataDir(c.name);
    const auto r = runProcess({oreislesBinary(), "play", "--headless", "--autoplay", "--input", c.input,
                               "--levels", "3", "--content", c.content, "--data-dir", dir});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;

    // One line per level, in order, then the summary.
    std::smatch m;
    std::string rest = r.out;
    int expected = 1, printedPurchases = 0;
    static const std::regex line("level ([0-9]+)  time ([0-9.]+) s  coins ([0-9]+)  purchases ([0-9]+)");
    while (std::regex_search(rest, m, line)) {
      EXPECT_EQ(std::stoi(m[1]), expected++);
      EXPECT_GT(std::stod(m[2]), 10.0);  // a level is played, not skipped
      printedPurchases += std::stoi(m[4]);
      rest = m.suffix();
    }
    EXPECT_EQ(expected, 4) << r.out;
    EXPECT_NE(r.out.find("autoplay: 3 levels in "), std::string::npos) << r.out;

    const Saved s = readStore(dir);
    EXPECT_EQ(s.get("LEVEL"), 4);
    EXPECT_GE(s.get("COIN"), 0);
    // Stations count as bought once built; partial pay-ins are not purchases.
    EXPECT_GE(printedPurchases, 1);
    EXPECT_EQ(purchasesIn(s), printedPurchases);
    EXPECT_GE(s.get("BASKETmax"), 30);
    EXPECT_GE(s.get("ENERGYmax"), 100);
    // Everything was delivered before the jump: nothing is carried into level 4.
    EXPECT_EQ(s.get("STARTcauntBASKET") + s.get("FINISHcauntBASKET"), 0);
    std::filesystem::remove_all(dir);
  }
}

TEST(AutoplayCommand, GivesUpWithTheReasonWhenNothingMoves) {
  // A jump cube without a trigger: the bot stands on it and nothing ever happens.
  const std::string dir = freshDataDir("stuck");
  const auto r =
      runProcess({oreislesBinary(), "play", "--headless", "--autoplay", "--levels", "1", "--content",
                  projectRoot() + "/tests/fixtures/autoplay_stuck", "--data-dir", dir});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("autoplay: stuck on level 1: no progress for 120 s; goal Sail"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.out.find("level 1  time"), std::string::npos) << r.out;
  std::filesystem::remove_all(dir);
}

// The UI's render-step layout pass is skipped when the tween step changed nothing it laid
// out; over two levels of the bot's play (landing, HUD, coins flying to the counter,
// panels) every skipped pass, run anyway, lays out exactly what the last pass did.
// The bot playing in this process on the game's content, from a fresh store; the boot scene
// is loaded by the test once it has set up what it watches.
struct AutoplayInProcess : ::testing::Test {
  ore::RunData data{""};
  testing_support::EngineHarness engine;
  std::string error;

  ore::Autoplay& bot(unsigned seed, int levels) {
    ore::registerAllTypes();
    ore::installServices(engine, false);
    EXPECT_TRUE(engine::content::installContent(engine, projectRoot() + "/content", error)) << error;
    engine::Random::seed(seed);
    auto& b = engine.addService<ore::Autoplay>(engine, ore::AutoplayOptions{levels}, nullptr);
    ore::headlessDrawing(engine, false);
    return b;
  }
};

TEST_F(AutoplayInProcess, EverySkippedUiPassWouldHaveLaidOutTheSame) {
  auto& bot = this->bot(1, 2);
  auto* ui = engine.service<engine::ui::UiSystem>();
  ui->setCheckSkips(true);
  ASSERT_TRUE(engine.loadSceneNow(0, error)) << error;
  while (bot.outcome() == ore::Autoplay::Outcome::Playing) engine.frame(1.0 / 30);
  EXPECT_EQ(bot.outcome(), ore::Autoplay::Outcome::Done) << bot.reason();
  EXPECT_GT(ui->skippedPasses(), 1000u);
  EXPECT_EQ(ui->skipMismatches(), 0u);
}

// A taker kept from frame to frame keeps the collider boxes it measured; over a level the
// bot plays (deposits burnt down, pieces flying, enemies walking) it sees every place where
// a fresh taker measuring everything anew sees it.
TEST_F(AutoplayInProcess, KeptSnapshotBoxesMeasureWhatAFreshLookMeasures) {
  auto& bot = this->bot(7, 1);
  ASSERT_TRUE(engine.loadSceneNow(0, error)) << error;
  game::PlaySnapshotTaker kept;
  game::PlaySnapshot a, b;
  auto same = [](const std::vector<game::Place>& x, const std::vector<game::Place>& y) {
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (x[i].object.get() != y[i].object.get() || x[i].center != y[i].center || x[i].half != y[i].half)
        return false;
    return true;
  };
  long frames = 0, compared = 0;
  while (bot.outcome() == ore::Autoplay::Outcome::Playing) {
    engine.frame(1.0 / 30);
    if (++frames % 10) continue;
    kept.take(engine, a);
    game::PlaySnapshotTaker().take(engine, b);
    ASSERT_TRUE(same(a.deposits, b.deposits)) << "frame " << frames;
    ASSERT_TRUE(same(a.pieces, b.pieces)) << "frame " << frames;
    ASSERT_TRUE(same(a.enemies, b.enemies)) << "frame " << frames;
    ASSERT_EQ(a.target.has_value(), b.target.has_value()) << "frame " << frames;
    if (a.target) {
      ASSERT_EQ(a.target->center, b.target->center) << "frame " << frames;
    }
    ++compared;
  }
  EXPECT_EQ(bot.outcome(), ore::Autoplay::Outcome::Done) << bot.reason();
  EXPECT_GT(compared, 100);
}

}  // namespace
