/*
 * The scroll ops move `first` by one, and `show` then brings it into range, rewrites the text and
 * updates both buttons, so every change of the window should end in `show`.
 */
#include "src/ui/ScrollingText.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

ORE_DEFINE_COMPONENT(ScrollingText)

void ScrollingText::describe(engine::TypeBuilder<ScrollingText>& t) {
  t.field("text", &ScrollingText::text).tooltip("Shows the window of paragraphs");
  t.field("paragraphs", &ScrollingText::paragraphs);
  t.field("shown", &ScrollingText::shown).tooltip("Paragraphs shown at once");
  t.field("first", &ScrollingText::first);
  t.field("upButton", &ScrollingText::upButton);
  t.field("downButton", &ScrollingText::downButton);
  t.op("ScrollUp", &ScrollingText::ScrollUp);
  t.op("ScrollDown", &ScrollingText::ScrollDown);
}

// The furthest position of `first`: 5 paragraphs with 3 shown give 2, and 2 paragraphs give 0. A
// `shown` below 1 counts as 1, here and in `window`.
std::int32_t ScrollingText::lastFirst() const {
  return std::max<std::int32_t>(
      0, static_cast<std::int32_t>(paragraphs.size()) - std::max<std::int32_t>(1, shown));
}

void ScrollingText::onStarted() {
  first = 0;
  show();
}

void ScrollingText::ScrollUp() {
  first = std::max<std::int32_t>(0, first - 1);
  show();
}

void ScrollingText::ScrollDown() {
  first = std::min(lastFirst(), first + 1);
  show();
}

std::string ScrollingText::window() const {
  std::string out;
  const std::int32_t end = std::min<std::int32_t>(static_cast<std::int32_t>(paragraphs.size()),
                                                  first + std::max<std::int32_t>(1, shown));
  for (std::int32_t i = std::max<std::int32_t>(0, first); i < end; ++i) {
    // The separator goes before each paragraph once there is text, so none trails at the end.
    if (!out.empty()) out += "\n\n";
    out += paragraphs[static_cast<std::size_t>(i)];
  }
  return out;
}

void ScrollingText::show() {
  // Must precede the rest, which relies on `first` being in range; with no paragraphs it becomes 0
  // and both buttons are disabled.
  first = std::clamp<std::int32_t>(first, 0, lastFirst());
  if (engine::ui::Text* t = text.get()) t->setText(window());
  if (engine::ui::Button* b = upButton.get()) b->interactable = first > 0;
  if (engine::ui::Button* b = downButton.get()) b->interactable = first < lastFirst();
}

}  // namespace game
