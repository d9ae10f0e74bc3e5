/*
 * Builds a tab bar from the object's children and then switches between its pages. At start
 * GetTabBtns fills tabBtns and tabContent in child order, so one index addresses a button and its
 * page. A click reaches OnTabButtonClicked, which moves current and previous and has setLook
 * restyle the two tabs involved. UpdateThemeColor works apart from this path, painting images
 * directly without touching the stored colours.
 */
#include "src/ui/TabsUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "src/ui/TabButtonUI.h"

namespace game {

ORE_DEFINE_COMPONENT(TabsUI)

void TabsUI::describe(engine::TypeBuilder<TabsUI>& t) {
  t.field("themeColor", &TabsUI::themeColor);
  t.field("tabSpacing", &TabsUI::tabSpacing);
  t.field("OnTabChange", &TabsUI::OnTabChange)
      .tooltip("Called with the new tab's index when the tab changes");
  t.field("tabBtns", &TabsUI::tabBtns);
  t.field("tabContent", &TabsUI::tabContent);
  t.field("tabsBtnsHorizontalLayoutGroup", &TabsUI::tabsBtnsHorizontalLayoutGroup);
  t.field("tabColorActive", &TabsUI::tabColorActive);
  t.field("tabColorInactive", &TabsUI::tabColorInactive);
  t.field("current", &TabsUI::current);
  t.field("previous", &TabsUI::previous);
  t.field("tabHeightActive", &TabsUI::tabHeightActive);
  t.field("tabHeightInactive", &TabsUI::tabHeightInactive);
  t.field("parentBtns", &TabsUI::parentBtns);
  t.field("parentContent", &TabsUI::parentContent);
  t.field("tabBtnsNum", &TabsUI::tabBtnsNum);
  t.field("tabContentNum", &TabsUI::tabContentNum);
  t.op("OnTabButtonClicked", &TabsUI::OnTabButtonClicked);
  t.op("UpdateThemeColor", &TabsUI::UpdateThemeColor);
}

void TabsUI::onStarted() { GetTabBtns(); }

void TabsUI::GetTabBtns() {
  if (transform().childCount() < 2) {
    engine::log::error("TabsUI \"{}\": expected the tab buttons and the pages as its first two children",
                       object().name());
    return;
  }
  engine::Transform* buttons = transform().child(0);
  engine::Transform* pages = transform().child(1);
  parentBtns = buttons;
  parentContent = pages;
  tabBtnsNum = buttons->childCount();
  tabContentNum = pages->childCount();
  // One index serves both lists: OnTabButtonClicked checks it against tabContent only, and setLook
  // then uses it on tabBtns unchecked. Equal lengths make that valid.
  if (tabBtnsNum != tabContentNum) {
    engine::log::error(
        "!!Number of <b>[Buttons]</b> is not the same as <b>[Contents]</b> ({} buttons & {} Contents)",
        tabBtnsNum, tabContentNum);
    return;
  }
  // Null slots are laid out first so positions match child order even where a child has no
  // TabButtonUI; such a tab stays null and its page is still recorded.
  tabBtns.assign(static_cast<size_t>(tabBtnsNum), nullptr);
  tabContent.assign(static_cast<size_t>(tabContentNum), nullptr);
  for (std::int32_t i = 0; i < tabBtnsNum; ++i) {
    auto* tab = buttons->child(i)->object().getComponent<TabButtonUI>();
    tabBtns[static_cast<size_t>(i)] = tab;
    if (engine::ui::Button* button = tab ? tab->uiButton.get() : nullptr) {
      // Clearing first also keeps a repeated run from stacking a second callback, which would
      // handle each click twice.
      button->onClick.clear();
      // The index is copied so each button keeps its own, and the Ref is tested at click time
      // instead of relying on a bare this pointer.
      button->onClick.add([self = engine::Ref<TabsUI>(this), i] {
        if (TabsUI* bar = self.get()) bar->OnTabButtonClicked(i);
      });
    }
    engine::Object& page = pages->child(i)->object();
    tabContent[static_cast<size_t>(i)] = &page;
    page.setActive(false);
  }
  current = previous = 0;
  // The sampling below reads index 1, which a shorter list does not have.
  if (tabBtnsNum < 2) {
    engine::log::error("TabsUI \"{}\": needs at least two tabs, has {}", object().name(), tabBtnsNum);
    return;
  }
  auto colorOf = [&](int i) {
    TabButtonUI* tab = tabBtns[static_cast<size_t>(i)].get();
    engine::ui::Image* image = tab ? tab->uiImage.get() : nullptr;
    return image ? image->color : engine::Color();
  };
  auto heightOf = [&](int i) {
    TabButtonUI* tab = tabBtns[static_cast<size_t>(i)].get();
    engine::ui::LayoutElement* element = tab ? tab->uiLayoutElement.get() : nullptr;
    return element ? element->preferredHeight : 0.0f;
  };
  // setLook applies these four values on every later switch, so they are taken before any switch
  // restyles a tab. A tab lacking the image or layout element yields a default colour or a height
  // of 0.
  tabColorActive = colorOf(0);
  tabColorInactive = colorOf(1);
  tabHeightActive = heightOf(0);
  tabHeightInactive = heightOf(1);
  // Tab 0 already has the active look, so only its button changes. Tabs from 2 on keep their scene
  // look until a switch touches them.
  if (TabButtonUI* first = tabBtns[0].get())
    if (engine::ui::Button* button = first->uiButton.get()) button->interactable = false;
  if (engine::Object* page = tabContent[0].get()) page->setActive(true);
}

void TabsUI::OnTabButtonClicked(std::int32_t tabIndex) {
  if (tabIndex == current) return;
  if (tabIndex < 0 || tabIndex >= static_cast<std::int32_t>(tabContent.size())) return;
  // Listeners run while current still names the old tab and its page has not yet been swapped.
  OnTabChange.invoke(tabIndex);
  // The old index must be saved before it is overwritten. With current 0 and a click on 2,
  // previous becomes 0 and current 2, so page 0 goes off and page 2 on.
  previous = current;
  current = tabIndex;
  if (engine::Object* page = tabContent[static_cast<size_t>(previous)].get()) page->setActive(false);
  if (engine::Object* page = tabContent[static_cast<size_t>(current)].get()) page->setActive(true);
  setLook(previous, tabColorInactive, tabHeightInactive, true);
  setLook(current, tabColorActive, tabHeightActive, false);
}

void TabsUI::setLook(std::int32_t index, const engine::Color& color, float height, bool clickable) {
  TabButtonUI* tab = tabBtns[static_cast<size_t>(index)].get();
  if (!tab) return;
  if (auto* image = tab->uiImage.get()) image->color = color;
  if (auto* element = tab->uiLayoutElement.get()) element->preferredHeight = height;
  if (auto* button = tab->uiButton.get()) button->interactable = clickable;
}

void TabsUI::UpdateThemeColor(engine::Color color) {
  auto paint = [&](size_t i, const engine::Color& c) {
    // The bound matters because GetTabBtns stores tabBtnsNum before comparing counts: with 3
    // buttons and 2 pages the number is 3 although tabBtns was not filled.
    TabButtonUI* tab = i < tabBtns.size() ? tabBtns[i].get() : nullptr;
    if (engine::ui::Image* image = tab ? tab->uiImage.get() : nullptr) image->color = c;
  };
  paint(0, color);
  const engine::Color darker = DarkenColor(color, 0.3f);
  for (std::int32_t i = 1; i < tabBtnsNum; ++i) paint(static_cast<size_t>(i), darker);
  if (engine::Transform* content = parentContent.get())
    if (auto* image = content->object().getComponent<engine::ui::Image>()) image->color = color;
}

// Converts RGB to HSV, lowers the value and converts back, which keeps hue and saturation. For
// (0.8, 0.4, 0.2) and 0.3, saturation is 0.75 and value drops to 0.5, giving (0.5, 0.25, 0.125).
engine::Color TabsUI::DarkenColor(engine::Color color, float amount) {
  const float maxC = std::max({color.r, color.g, color.b});
  const float minC = std::min({color.r, color.g, color.b});
  const float delta = maxC - minC;
  float h = 0;
  // Greys have no spread between channels, so hue stays 0 and the division by delta is skipped.
  if (delta > 0) {
    if (maxC == color.r)
      h = std::fmod((color.g - color.b) / delta, 6.0f);
    else if (maxC == color.g)
      h = (color.b - color.r) / delta + 2;
    else
      h = (color.r - color.g) / delta + 4;
    h /= 6;
    // fmod keeps the sign of its dividend, so reds with more blue than green come out negative:
    // (1, 0, 0.5) gives -0.5, then about -0.083, wrapped to 0.917.
    if (h < 0) h += 1;
  }
  const float s = maxC > 0 ? delta / maxC : 0;
  const float v = std::max(maxC - amount, 0.0f);
  return engine::hsvToRgb(h, s, v);
}

}  // namespace game
