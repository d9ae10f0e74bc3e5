/*
 * Works out a UI object's size, anchor point and local rectangle from its parent's rectangle,
 * without changing the object.
 */
#include "engine/ui/RectLayout.h"

namespace engine::ui {

ORE_DEFINE_COMPONENT(RectLayout)

void RectLayout::describe(TypeBuilder<RectLayout>& t) {
  t.field("anchorMin", &RectLayout::anchorMin)
      .tooltip("Lower left anchor, as fractions of the parent rectangle");
  t.field("anchorMax", &RectLayout::anchorMax)
      .tooltip("Upper right anchor, as fractions of the parent rectangle");
  t.field("pivot", &RectLayout::pivot).tooltip("The point placed by position, as fractions of the size");
  t.field("position", &RectLayout::position).tooltip("Offset of the pivot from the anchors, in canvas units");
  t.field("size", &RectLayout::size).tooltip("Size beyond the anchor box, in canvas units");
  t.readOnly("rectSize", &RectLayout::rectSize);
}

// Anchors 0 and 1 in a parent 800 wide with size -40 give a width of 760.
Vec2 RectLayout::sizeIn(const Rect& parent) const { return (anchorMax - anchorMin) * parent.size() + size; }

Vec2 RectLayout::anchorReference(const Rect& parent) const {
  const Vec2 lo = parent.min() + anchorMin * parent.size();
  const Vec2 hi = parent.min() + anchorMax * parent.size();
  // With the anchors apart, the pivot picks the point between them: 200 and 600 with pivot 0.5
  // give 400.
  return lo + (hi - lo) * pivot;
}

Rect RectLayout::localRectIn(const Rect& parent) const {
  const Vec2 s = sizeIn(parent);
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

}  // namespace engine::ui
