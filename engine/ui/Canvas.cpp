/*
 * Keeps one list of the enabled canvases and works out how many screen pixels a canvas unit
 * covers. A canvas enters the list when enabled and leaves it when disabled or destroyed.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

ORE_DEFINE_COMPONENT(Canvas)

void Canvas::describe(TypeBuilder<Canvas>& t) {
  t.field("referenceResolution", &Canvas::referenceResolution)
      .tooltip("The screen size the layout is made for");
  t.field("sortOrder", &Canvas::sortOrder).tooltip("Canvases with a higher order draw on top");
  t.field("screenMatchMode", &Canvas::screenMatchMode)
      .tooltip(
          "Blend between fitting the width and the height, or fit the whole reference inside the screen");
  t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .range(0, 1)
      .tooltip("Scale to fit the width (0), the height (1) or between");
}

namespace {
std::vector<Canvas*>& registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
}  // namespace

const std::vector<Canvas*>& Canvas::enabled() { return registry(); }

void Canvas::onEnabled() { registry().push_back(this); }

// Does nothing when the canvas is not listed, so the destructor can call it again after a normal
// disable.
void Canvas::onDisabled() {
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// A scene torn down with its engine skips the disable hooks.
Canvas::~Canvas() { onDisabled(); }

float Canvas::scaleFactorFor(Vec2 screen) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  if (screenMatchMode == ScreenMatchMode::Expand)
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms makes doubling and halving equal steps: a 2160 x 1920 screen with the
  // default reference gives w = 1 and h = 0, so a match of 0.5 scales by about 1.41.
  const float w = std::log2(screen.x / referenceResolution.x);
  const float h = std::log2(screen.y / referenceResolution.y);
  return std::exp2(w + (h - w) * m);
}

}  // namespace engine::ui
