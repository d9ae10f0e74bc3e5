#pragma once
// A long text read a part at a time: `text` shows `shown` paragraphs of `paragraphs` from
// `first` on, and `ScrollDown` / `ScrollUp` (bound to buttons) move that window by one
// paragraph, never past either end; `downButton` and `upButton` can be pressed only while
// there is more that way. It starts at the top.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

class ScrollingText final : public engine::Component {
  ORE_COMPONENT(ScrollingText)

 public:
  engine::Ref<engine::ui::Text> text;
  std::vector<std::string> paragraphs;
  std::int32_t shown = 3;
  std::int32_t first = 0;
  engine::Ref<engine::ui::Button> upButton;
  engine::Ref<engine::ui::Button> downButton;

  void ScrollUp();
  void ScrollDown();
  /// The paragraphs of the window, one blank line between them.
  std::string window() const;

  void onStarted() override;

 private:
  void show();
  std::int32_t lastFirst() const;
};

}  // namespace game
