/*
 * Checks the button that steps the render scale preference round its settings and shows the
 * current one on a text label. The tests build the label and button in a harness scene, run one
 * frame, then call Next and compare the saved number with the shown word. The preference store
 * outlives a single test, so teardown clears it.
 */
#include "src/ui/RenderScaleButton.h"

#include <gtest/gtest.h>

#include "engine/app/Window.h"
#include "engine/core/Object.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "support/EngineHarness.h"

namespace game {
namespace {

struct RenderScaleButtonTest : ::testing::Test {
  testing_support::EngineHarness e;
  void TearDown() override { engine::prefs().clear(); }
  // A preference that the button should start from has to be set before this call, because the
  // frame run here is what brings the label up to date.
  RenderScaleButton& make(engine::ui::Text*& label) {
    label = &e.activeScene().createObject("Label").addComponent<engine::ui::Text>();
    auto& button = e.activeScene().createObject("Quality").addComponent<RenderScaleButton>();
    button.label = label;
    e.frame(1.0 / 60);
    return button;
  }
};

TEST_F(RenderScaleButtonTest, StepsTheSavedSettingRoundAndShowsIt) {
  engine::ui::Text* label = nullptr;
  RenderScaleButton& button = make(label);
  EXPECT_EQ(label->text(), "AUTO");
  // Starting from AUTO, three steps go round the whole cycle; the fourth shows that it begins
  // again at 300.
  const struct {
    std::int32_t saved;
    const char* shown;
  } steps[] = {{300, "SHARP"}, {100, "FAST"}, {0, "AUTO"}, {300, "SHARP"}};
  for (const auto& s : steps) {
    button.Next();
    EXPECT_EQ(engine::prefs().getInt(engine::app::kRenderScaleKey), s.saved);
    EXPECT_EQ(label->text(), s.shown);
  }
}

TEST_F(RenderScaleButtonTest, AValueFromElsewhereShowsAsTheDefaultAndStepsOnFromIt) {
  // 175 is none of the three settings (300, 100, 0), so it is treated like 0: AUTO is shown and
  // the next step saves 300.
  engine::prefs().setInt(engine::app::kRenderScaleKey, 175);
  engine::ui::Text* label = nullptr;
  RenderScaleButton& button = make(label);
  EXPECT_EQ(label->text(), "AUTO");
  button.Next();
  EXPECT_EQ(engine::prefs().getInt(engine::app::kRenderScaleKey), 300);
}

}  // namespace
}  // namespace game
