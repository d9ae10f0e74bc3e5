#pragma once
// Draws a sprite (or a plain rectangle without one) over its object's rectangle, tinted by
// `color`. A sprite with a border is stretched as nine slices, keeping its corners.
//
// `fillAmount` (clamped to 0..1 whenever it is set) shows that fraction of the picture:
// horizontal fills from the left, vertical from the bottom, radial clockwise from the top
// (a radial fill maps the sprite without slicing). An image stops presses reaching what
// lies under it while `raycastTarget` is on.
#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

class DrawBatch;
struct Affine2;

enum class FillMethod { Horizontal, Vertical, Radial };

class Image final : public Component {
  ORE_COMPONENT(Image)

 public:
  std::shared_ptr<Sprite> sprite;
  Color color{1, 1, 1, 1};
  FillMethod fillMethod = FillMethod::Horizontal;
  bool raycastTarget = true;

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);

  /// Appends this image's triangles for the rectangle `r` of its object.
  void draw(DrawBatch& batch, const Affine2& toScreen, const Rect& r) const;

 private:
  friend class UiSystem;
  float fillAmount_ = 1;
  Color tint_{1, 1, 1, 1};  // set by a Button that targets this image
};

/// The geometry of an image: `sprite` (null: a plain rectangle) over `r`, filled to
/// `fillAmount` (0..1) by `method`.
void drawImage(DrawBatch& batch, const Affine2& toScreen, const Rect& r, const Sprite* sprite,
               const Color& color, float fillAmount = 1, FillMethod method = FillMethod::Horizontal);

}  // namespace engine::ui

template <>
struct engine::EnumNames<engine::ui::FillMethod> {
  using E = engine::ui::FillMethod;
  static constexpr std::array<std::pair<std::string_view, E>, 3> values{
      {{"horizontal", E::Horizontal}, {"vertical", E::Vertical}, {"radial", E::Radial}}};
};
