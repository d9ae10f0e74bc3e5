#pragma once
// The placement of a UI object inside its parent's rectangle: the content key "rect".
//
//   anchorMin, anchorMax  corners of the anchor box, as fractions of the parent rectangle
//   pivot                 the point of this rectangle (fractions of its size) that `position`
//                         places and that rotation and scale turn around
//   position              offset of the pivot from its anchor point, in canvas units
//   size                  the rectangle's size minus the anchor box's size: with both
//                         anchors at one point it is simply the size
//
// After every layout pass the object's Transform holds the pivot's place in the parent's
// space, so world positions of UI objects are canvas pixels (origin bottom left, y up) and
// tweens may move or scale UI objects like any other. Moving the Transform moves
// `position` by as much; writing `position` wins over a Transform change in the same frame.
// A parent layout group places its children itself.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class RectLayout final : public Component {
  ORE_COMPONENT(RectLayout)

 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position{0, 0};
  Vec2 size{100, 100};

  /// Size of this rectangle inside a parent rectangle.
  Vec2 sizeIn(const Rect& parent) const;
  /// The anchor point (in the parent's space) that `position` is measured from.
  Vec2 anchorReference(const Rect& parent) const;
  /// This rectangle in its own space (the pivot at the origin).
  Rect localRectIn(const Rect& parent) const;
  /// The rectangle of the last layout pass, in the object's own space.
  const Rect& rect() const { return rect_; }
  Vec2 rectSize() const { return rect_.size(); }

 private:
  friend class UiSystem;
  Rect rect_;
  Vec2 lastAnchor_{0}, lastPosition_{0};
  std::uint64_t lastChange_ = 0;
  bool synced_ = false;
};

}  // namespace engine::ui
