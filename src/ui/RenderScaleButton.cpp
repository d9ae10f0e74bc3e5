#include "src/ui/RenderScaleButton.h"

#include <iterator>

#include "engine/app/Window.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Text.h"

namespace game {
namespace {

// The step the saved value is on; a value set elsewhere (the store edited by hand) counts
// as the default.
std::size_t stepOf(std::int32_t percent) {
  for (std::size_t i = 0; i < std::size(RenderScaleButton::kSteps); ++i)
    if (RenderScaleButton::kSteps[i].percent == percent) return i;
  return 0;
}

}  // namespace

ORE_DEFINE_COMPONENT(RenderScaleButton)

void RenderScaleButton::describe(engine::TypeBuilder<RenderScaleButton>& t) {
  t.field("label", &RenderScaleButton::label);
  t.op("Next", &RenderScaleButton::Next);
}

void RenderScaleButton::onStarted() { show(); }

void RenderScaleButton::Next() {
  const std::size_t next =
      (stepOf(engine::prefs().getInt(engine::app::kRenderScaleKey)) + 1) % std::size(kSteps);
  engine::prefs().setInt(engine::app::kRenderScaleKey, kSteps[next].percent);
  show();
}

void RenderScaleButton::show() {
  if (engine::ui::Text* text = label.get())
    text->setText(kSteps[stepOf(engine::prefs().getInt(engine::app::kRenderScaleKey))].label);
}

}  // namespace game
