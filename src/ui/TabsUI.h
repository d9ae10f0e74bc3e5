#pragma once
// A tab bar: a row of tab buttons above a stack of content pages, one page per button.
//
// - Layout under this object: the first child holds the tab buttons (each with a
//   TabButtonUI), the second the pages, in the same order; at least two tabs.
// - At start every tab's click is wired to OnTabButtonClicked(its index) (other click
//   callbacks are removed), the pages are switched off, and tab 0 becomes active: its page
//   on, its button unclickable. The active and inactive colours and heights are those the
//   scene gave tabs 0 and 1. With unequal counts an error is logged and nothing is wired.
// - A tab switch raises OnTabChange(new index) first, then swaps the pages and the looks;
//   clicking the active tab does nothing.
// - UpdateThemeColor paints tab 0 and the content background in a colour and the other
//   tabs in a darker shade of it; the next switch repaints the two tabs it touches with the
//   colours taken at start.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"

namespace engine::ui {
class HorizontalLayoutGroup;
}

namespace game {

class TabButtonUI;

class TabsUI final : public engine::Component {
  ORE_COMPONENT(TabsUI)

 public:
  /// Scene-configurable callbacks taking the new tab's index.
  class TabsUIEvent : public engine::Event<std::int32_t> {};

  engine::Color themeColor{0.5f, 0.5f, 0.5f, 1};
  float tabSpacing = 2;
  TabsUIEvent OnTabChange;
  std::vector<engine::Ref<TabButtonUI>> tabBtns;
  std::vector<engine::Ref<engine::Object>> tabContent;
  engine::Ref<engine::ui::HorizontalLayoutGroup> tabsBtnsHorizontalLayoutGroup;
  engine::Color tabColorActive;
  engine::Color tabColorInactive;
  std::int32_t current = 0;
  std::int32_t previous = 0;
  float tabHeightActive = 0;
  float tabHeightInactive = 0;
  engine::Ref<engine::Transform> parentBtns;
  engine::Ref<engine::Transform> parentContent;
  std::int32_t tabBtnsNum = 0;
  std::int32_t tabContentNum = 0;

  /// Switches to tab `tabIndex` (0-based).
  void OnTabButtonClicked(std::int32_t tabIndex);
  /// Repaints the bar in a theme colour.
  void UpdateThemeColor(engine::Color color);
  /// The colour with its HSV value lowered by `amount` (not below 0), opaque.
  static engine::Color DarkenColor(engine::Color color, float amount);

  void onStarted() override;

 private:
  void GetTabBtns();
  void setLook(std::int32_t index, const engine::Color& color, float height, bool clickable);
};

}  // namespace game

template <>
struct engine::ValueTraits<game::TabsUI::TabsUIEvent> : engine::ValueTraits<engine::Event<std::int32_t>> {};
