#pragma once
// The root of a screen-space UI. Its rectangle is the whole screen, measured in canvas
// units: the screen is scaled so that the reference resolution (portrait 1080 x 1920)
// keeps its proportions on any phone. `screenMatchMode` chooses how:
//   - MatchWidthOrHeight blends between fitting the width and the height by
//     `matchWidthOrHeight` (0 = width, 1 = height, on a logarithmic scale);
//   - Expand fits the whole reference rectangle inside the screen (the smaller of the two
//     ratios), so the canvas is at least the reference size both ways: a layout that fits
//     the reference fits portrait and landscape screens alike.
//
// Canvases draw in order of `sortOrder` (lower first), then of creation; a canvas's objects
// draw depth first, each parent before its children, siblings in order. The layout pass
// owns the canvas object's Transform: it sits at the screen's centre in pixels, scaled by
// the scale factor.
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {

enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

class Canvas final : public Component {
  ORE_COMPONENT(Canvas)

 public:
  Vec2 referenceResolution{1080, 1920};
  int sortOrder = 0;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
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

template <>
struct engine::EnumNames<engine::ui::ScreenMatchMode> {
  using E = engine::ui::ScreenMatchMode;
  static constexpr std::array<std::pair<std::string_view, E>, 2> values{
      {{"MatchWidthOrHeight", E::MatchWidthOrHeight}, {"Expand", E::Expand}}};
};
