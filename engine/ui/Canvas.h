#pragma once
// The root of a screen-space UI. Its rectangle is the whole screen, measured in canvas
// units: the screen is scaled so that the reference resolution (portrait 1080 x 1920)
// keeps its proportions on any phone, blending between fitting the width and the height
// by `matchWidthOrHeight` (0 = width, 1 = height, on a logarithmic scale).
//
// Canvases draw in order of `sortOrder` (lower first), then of creation; a canvas's objects
// draw depth first, each parent before its children, siblings in order. The layout pass
// owns the canvas object's Transform: it sits at the screen's centre in pixels, scaled by
// the scale factor.
#include "engine/core/Component.h"

#include <vector>

namespace engine::ui {

class Canvas final : public Component {
  ORE_COMPONENT(Canvas)

 public:
  Vec2 referenceResolution{1080, 1920};
  int sortOrder = 0;
  float matchWidthOrHeight = 0.5f;

  /// Screen pixels per canvas unit for a screen of `screen` pixels.
  float scaleFactorFor(Vec2 screen) const;
  /// The scale factor and canvas size of the last layout pass.
  float scaleFactor() const { return scale_; }
  Vec2 size() const { return size_; }

  /// Enabled canvases in the order they were enabled.
  static const std::vector<Canvas*>& enabled();

  ~Canvas() override;
  void onEnabled() override;
  void onDisabled() override;

 private:
  friend class UiSystem;
  float scale_ = 1;
  Vec2 size_{0};
};

}  // namespace engine::ui
