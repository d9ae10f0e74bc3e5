/*
 * Turns an override, a finger's drag or the input axes into one direction vector, and moves the
 * stick's two rectangles to match the finger. A press fixes the centre and radius, and moves are
 * measured against them until the release. The raw offset is stored, so the length limit and dead
 * zone are applied on reading.
 */
#include "engine/ui/FloatingJoystick.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectLayout.h"

namespace engine::ui {

ORE_DEFINE_COMPONENT(FloatingJoystick)

void FloatingJoystick::describe(TypeBuilder<FloatingJoystick>& t) {
  t.field("handleRange", &FloatingJoystick::handleRange)
      .tooltip("How far the handle travels, in background radii");
  t.field("deadZone", &FloatingJoystick::deadZone).range(0, 1).tooltip("Shorter deflections read as 0");
  t.field("background", &FloatingJoystick::background).tooltip("Default: the first child");
  t.field("handle", &FloatingJoystick::handle).tooltip("Default: the background's first child");
  t.readOnly("Horizontal", &FloatingJoystick::horizontal);
  t.readOnly("Vertical", &FloatingJoystick::vertical);
}

Vec2 FloatingJoystick::shape(Vec2 v) const {
  const float len = glm::length(v);
  if (len <= 0 || len < deadZone) return Vec2(0);
  // (3, 4) becomes (0.6, 0.8). Lengths from the dead zone up to 1 pass unchanged; they are not
  // rescaled to start at 0.
  return len > 1 ? v / len : v;
}

Vec2 FloatingJoystick::direction() const {
  const Input& in = engine().input();
  if (auto o = in.joystickOverride()) return shape(*o);
  if (dragging_) return shape(drag_);
  return shape({in.axis("Horizontal"), in.axis("Vertical")});
}

Object* FloatingJoystick::backgroundObject() const {
  if (Object* o = background.get()) return o;
  const Transform& t = transform();
  return t.childCount() > 0 ? &t.child(0)->object() : nullptr;
}

Object* FloatingJoystick::handleObject() const {
  if (Object* o = handle.get()) return o;
  Object* bg = backgroundObject();
  return bg && bg->transform().childCount() > 0 ? &bg->transform().child(0)->object() : nullptr;
}

void FloatingJoystick::onStarted() {
  if (Object* bg = backgroundObject()) bg->setActive(false);
}

void FloatingJoystick::onDisabled() { pointerUp(); }

void FloatingJoystick::pointerDown(const Rect& area, Vec2 point) {
  Object* bg = backgroundObject();
  dragging_ = true;
  area_ = area;
  center_ = point;
  drag_ = Vec2(0);
  // Stays 1 without a background or its rect, so the offset then counts in plain units of the
  // object's space.
  radius_ = 1;
  if (!bg) return;
  if (auto* r = bg->getComponent<RectLayout>()) {
    radius_ = std::max(1e-3f, r->sizeIn(area).x * 0.5f);
    // The background's centre goes to the press point, whatever its pivot.
    const Vec2 size = r->sizeIn(area);
    // With a size of 200 both ways, a pivot of (0, 0) and a press at (50, 30), the pivot goes to
    // (-50, -70), which puts the centre on the press.
    const Vec2 pivotPoint = point + (r->pivot - Vec2(0.5f)) * size;
    r->position = pivotPoint - r->anchorReference(area);
  }
  bg->setActive(true);
  placeHandle(Vec2(0));
}

void FloatingJoystick::pointerMove(const Rect& area, Vec2 point) {
  if (!dragging_) return;
  area_ = area;
  // With a radius of 100, a finger 150 to the right stores 1.5; shape() cuts that to 1, so the
  // handle stops at 100 times handleRange.
  drag_ = (point - center_) / radius_;
  placeHandle(shape(drag_) * radius_ * handleRange);
}

void FloatingJoystick::pointerUp() {
  if (!dragging_) return;
  dragging_ = false;
  drag_ = Vec2(0);
  placeHandle(Vec2(0));
  if (Object* bg = backgroundObject()) bg->setActive(false);
}

void FloatingJoystick::placeHandle(Vec2 offset) {
  Object* bg = backgroundObject();
  Object* h = handleObject();
  if (!bg || !h) return;
  auto* bgRect = bg->getComponent<RectLayout>();
  auto* r = h->getComponent<RectLayout>();
  if (!bgRect || !r) return;
  // The handle's parent space is the background's own: its rectangle centred on the
  // background's centre.
  const Vec2 bgSize = bgRect->sizeIn(area_);
  // Coordinates count from the pivot: a size of 200 with a pivot of 0.5 spans -100 to 100.
  const Rect bgLocal{-bgRect->pivot.x * bgSize.x, -bgRect->pivot.y * bgSize.y, bgSize.x, bgSize.y};
  const Vec2 size = r->sizeIn(bgLocal);
  const Vec2 pivotPoint = bgLocal.center() + offset + (r->pivot - Vec2(0.5f)) * size;
  r->position = pivotPoint - r->anchorReference(bgLocal);
}

}  // namespace engine::ui
