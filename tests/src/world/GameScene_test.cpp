// The game scene's own helpers: sounds on the game's channels, the per-level atmosphere and
// the guards' aim at the character.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Object.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/mining/Collectibl.h"
#include "src/mining/ContainerResource.h"
#include "src/mining/DollarCoin.h"
#include "src/mining/LazerCollision.h"
#include "src/player/PlayerMove.h"
#include "src/ui/ButtonUpgrade.h"
#include "src/world/Enemy.h"
#include "src/world/EnemyTarget.h"
#include "src/world/FinishLevel.h"
#include "src/world/GameSounds.h"
#include "src/world/LevelAtmosphere.h"
#include "support/EngineHarness.h"

namespace game {
namespace {

using engine::Color;

// Raises the game's static events by hand and counts what the audio and vibration services were
// asked to do. Both services are registered before GameSounds is created, and one frame runs
// before a test raises its first event. Later tests cover the level's atmosphere and the guard's
// aim, where a single frame must be enough for the component to do its work. Stored preferences
// are reached without the engine, so the fixtures clear them after each test to keep a mute or a
// level from reaching the next one.
struct SoundsTest : ::testing::Test {
  testing_support::EngineHarness e;
  engine::audio::AudioService* audio = nullptr;
  engine::audio::Haptics* haptics = nullptr;
  GameSounds* sounds = nullptr;
  void SetUp() override {
    audio = &e.addService<engine::audio::AudioService>(false);
    haptics = &e.addService<engine::audio::Haptics>(false);
    sounds = &e.activeScene().createObject("Sounds").addComponent<GameSounds>();
    e.frame(1.0 / 60);
  }
  void TearDown() override { engine::prefs().clear(); }
};

TEST_F(SoundsTest, EachGameEventPlaysOneEffectAndThePickupsBreaksAndHitsAreFelt) {
  struct Case {
    const char* what;
    // The events carry different arguments, so each is wrapped in a lambda without captures, which
    // converts to this one plain function type.
    void (*raise)();
    int plays;
    float pulse;  // seconds, 0: none
  } cases[] = {
      {"a landed shot", [] { LazerCollision::EnergyChanqed.raise(90); }, 1, 0},
      {"a refill is no shot", [] { LazerCollision::EnergyChanqed.raise(-1); }, 0, 0},
      {"a pickup", [] { PlayerMove::BasketChanqed.raise(3); }, 1, 0.015f},
      {"an emptied basket is no pickup", [] { PlayerMove::BasketChanqed.raise(0); }, 0, 0},
      {"a purchase", [] { ButtonUpgrade::OnUpgrade.raise(); }, 1, 0},
      {"a hit", [] { PlayerMove::HealthMinus.raise(80); }, 1, 0.09f},
      {"a deposit breaking", [] { ContainerResource::OnBreak.raise(); }, 0, 0.05f},
      {"the finish", [] { FinishLevel::OnGameOver.raise(); }, 1, 0},
  };
  for (const Case& c : cases) {
    // The counters run on through the whole table, so each row is measured as a difference.
    const auto before = audio->playCount();
    const auto pulsesBefore = haptics->pulseCount();
    c.raise();
    // No frame runs after the event, so the sound has to be started by the handler itself. The
    // value raised matters: an energy of -1 and a basket count of 0 start nothing.
    EXPECT_EQ(audio->playCount() - before, static_cast<std::uint64_t>(c.plays)) << c.what;
    EXPECT_EQ(haptics->pulseCount() - pulsesBefore, c.pulse > 0 ? 1u : 0u) << c.what;
    // Without a pulse in this row the last length would say nothing about it.
    if (c.pulse > 0) {
      EXPECT_FLOAT_EQ(haptics->lastPulse(), c.pulse) << c.what;
    }
  }
}

TEST_F(SoundsTest, ADeliveryRingsOncePerIntervalNotOncePerPiece) {
  const auto before = audio->playCount();
  for (int i = 0; i < 10; ++i) Collectibl::OnCoinCollect.raise(3);
  // Coins and dollars share one interval: eleven events at the same moment make a single ring.
  DollarCoin::OnDollarCollect.raise(5);
  EXPECT_EQ(audio->playCount() - before, 1u);
  for (int i = 0; i < 6; ++i) e.frame(1.0 / 60);  // 0.1 s later
  Collectibl::OnCoinCollect.raise(3);
  EXPECT_EQ(audio->playCount() - before, 2u);
}

TEST_F(SoundsTest, ToggleMuteFlipsTheSavedSwitchTheLabelTheButtonsColourAndTheVibration) {
  auto& label = e.activeScene().createObject("Label").addComponent<engine::ui::Text>();
  auto& image = e.activeScene().createObject("Button").addComponent<engine::ui::Image>();
  sounds->muteLabel = &label;
  sounds->muteImage = &image;
  sounds->ToggleMute();
  EXPECT_TRUE(audio->muted());
  EXPECT_EQ(label.text(), "MUTED");
  EXPECT_EQ(image.color, sounds->soundOffColor);
  // Read after muting, so that an increase can come only from the two events below, both of which
  // buzz when the sound is on.
  const auto pulses = haptics->pulseCount();
  PlayerMove::BasketChanqed.raise(4);
  PlayerMove::HealthMinus.raise(60);
  EXPECT_EQ(haptics->pulseCount(), pulses) << "a muted game does not buzz";
  sounds->ToggleMute();
  EXPECT_FALSE(audio->muted());
  EXPECT_EQ(label.text(), "SOUND");
  EXPECT_EQ(image.color, sounds->soundOnColor);
  // If the two colours were equal, the colour checks above would pass without the button changing
  // at all.
  EXPECT_NE(sounds->soundOnColor, sounds->soundOffColor);
}

TEST_F(SoundsTest, ADisabledCueIsSilent) {
  // Disabling the component must stop its reaction to events, although the object stays active.
  sounds->setEnabled(false);
  const auto before = audio->playCount();
  ButtonUpgrade::OnUpgrade.raise();
  EXPECT_EQ(audio->playCount(), before);
}

struct AtmosphereTest : ::testing::Test {
  testing_support::EngineHarness e;
  void TearDown() override { engine::prefs().clear(); }
};

TEST_F(AtmosphereTest, TheLevelsEntriesReplaceTheSceneSettingsAndShortListsLeaveThemAlone) {
  // Set before the first frame, in which the component applies the level. The value is used as an
  // index from zero, so level 2 takes the third entry of each list.
  engine::prefs().setInt("LEVEL", 2);
  engine::SceneSettings& s = e.activeScene().settings;
  // Kept to show that a list without an entry for this level leaves the scene's own light in
  // place.
  const Color light = s.lighting.color;
  auto& cam = e.activeScene().createObject("Cam").addComponent<engine::gfx::Camera>();
  auto& a = e.activeScene().createObject("Atmosphere").addComponent<LevelAtmosphere>();
  a.fogColors = {Color(0, 0, 0, 1), Color(0.1f, 0, 0, 1), Color(0.2f, 0, 0, 1)};
  a.fogDensities = {0, 0.01f, 0.02f};
  a.lightColors = {Color(1, 1, 1, 1)};  // too short for level 2
  a.skyColors = {Color(), Color(), Color(0, 0, 0.5f, 1)};
  // The sky colour goes to this camera's background, while fog and light go to the scene settings.
  a.sky = &cam;
  e.frame(1.0 / 60);
  EXPECT_EQ(s.fog.color, Color(0.2f, 0, 0, 1));
  EXPECT_FLOAT_EQ(s.fog.density, 0.02f);
  EXPECT_EQ(s.lighting.color, light);
  EXPECT_EQ(cam.backgroundColor, Color(0, 0, 0.5f, 1));
}

TEST(EnemyTargetTest, AimsTheGuardOnItsObjectAtThePlayer) {
  testing_support::EngineHarness e;
  // A bare object: its name and its tag are all there is to find it by.
  auto& player = e.activeScene().createObject("Miner");
  player.setTag("Player");
  auto& guardObject = e.activeScene().createObject("Guard");
  auto& guard = guardObject.addComponent<Enemy>();
  guardObject.addComponent<EnemyTarget>();
  e.frame(1.0 / 60);
  // One frame is enough for the guard to have its target, with nothing assigned by hand.
  EXPECT_EQ(guard.Target.get(), &player.transform());
}

}  // namespace
}  // namespace game
