// The tab bar's change event carries the new index; the darkening rule.
#include "src/ui/TabsUI.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "src/ui/TabButtonUI.h"
#include "support/EngineHarness.h"

namespace {

// Builds a bar whose first child holds the tab buttons and whose second holds the pages, three of
// each in matching order. The tabs and their component references are in place before TabsUI is
// added and the first frame runs.
TEST(TabsUI, RaisesTheNewIndexOnceBeforeThePagesSwitch) {
  testing_support::EngineHarness e;
  engine::Object& bar = e.activeScene().createObject("Tabs");
  engine::Object& buttons = e.activeScene().createObject("Buttons", &bar.transform());
  engine::Object& pages = e.activeScene().createObject("Pages", &bar.transform());
  std::vector<engine::Object*> page;
  for (int i = 0; i < 3; ++i) {
    engine::Object& b = e.activeScene().createObject("Tab", &buttons.transform());
    auto& tab = b.addComponent<game::TabButtonUI>();
    tab.uiButton = &b.addComponent<engine::ui::Button>();
    tab.uiImage = &b.addComponent<engine::ui::Image>();
    tab.uiLayoutElement = &b.addComponent<engine::ui::LayoutElement>();
    page.push_back(&e.activeScene().createObject("Page", &pages.transform()));
  }
  auto& tabs = bar.addComponent<game::TabsUI>();
  // The page state is recorded inside the listener, since after the click it could no longer tell
  // whether the event came before or after the switch.
  std::vector<std::pair<int, bool>> seen;  // index, was page 2 already on
  // Subscribed before the first frame, so an event raised during start-up would be counted too.
  tabs.OnTabChange.add([&](std::int32_t index) { seen.push_back({index, page[2]->activeSelf()}); });
  e.frame(1.0 / 60);

  // Tab 0 is already the current one, so this click raises nothing; the single event seen below
  // carries index 2.
  tabs.OnTabButtonClicked(0);
  // Goes through the Button component instead of calling TabsUI directly, which also covers the
  // link from the button to the tab bar.
  buttons.transform().child(2)->object().getComponent<engine::ui::Button>()->click();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::make_pair(2, false));
  EXPECT_EQ(tabs.current, 2);
  EXPECT_EQ(tabs.previous, 0);
  EXPECT_FALSE(page[0]->activeSelf());
  EXPECT_TRUE(page[2]->activeSelf());
}

// The amount is taken off the largest channel, with a floor of 0, and the other channels shrink in
// the same ratio, so the hue stays. For 0.8, 0.4, 0.4 the largest drops to 0.5 and the others
// become 0.4 * 0.5 / 0.8 = 0.25. With a largest channel of 0.2 the result is black.
TEST(TabsUI, DarkenLowersTheValueAndIsOpaque) {
  struct Case {
    engine::Color in;
    engine::Color out;
  };
  const Case cases[] = {
      {{0.8f, 0.4f, 0.4f, 0.5f}, {0.5f, 0.25f, 0.25f, 1}},
      {{0.2f, 0.1f, 0.05f, 0.3f}, {0, 0, 0, 1}},
      {{0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.2f, 0.2f, 1}},
      {{0.1f, 0.9f, 0.5f, 1}, {0.1f * 0.6f / 0.9f, 0.6f, 0.5f * 0.6f / 0.9f, 1}},
  };
  for (const Case& c : cases) {
    const engine::Color d = game::TabsUI::DarkenColor(c.in, 0.3f);
    EXPECT_NEAR(d.r, c.out.r, 1e-5f);
    EXPECT_NEAR(d.g, c.out.g, 1e-5f);
    EXPECT_NEAR(d.b, c.out.b, 1e-5f);
    // Exact on purpose: alpha is set to 1 whatever the input had, not computed.
    EXPECT_EQ(d.a, 1);
  }
}

}  // namespace
