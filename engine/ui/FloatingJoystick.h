#pragma once
// The on-screen stick of a touch screen, as the game reads it: horizontal and vertical
// axes in -1..1.
//
// Its object's rectangle is the area where a press may start. A press there (that no
// element in front takes) shows the stick's background centred where the finger went
// down; the handle follows the finger up to `handleRange` times the background's radius;
// on release both hide and the axes return to 0. The axes are the finger's offset over
// the background's radius, at most 1 long, and 0 while shorter than `deadZone`.
//
// Every input reaches the game the same way: a held joystick override (scripts, the bot)
// comes first, then a finger on the stick, then the "Horizontal" and "Vertical" input axes
// (keyboard, gamepad); the same length limit and dead zone apply to each. The override and
// the input axes are read even while the stick's object is hidden; fingers only while it
// is shown.
//
// The background is the object named by `background` (default: the first child) and the
// handle is `handle` (default: the background's first child); both need a rect.
#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class FloatingJoystick final : public Component {
  ORE_COMPONENT(FloatingJoystick)

 public:
  float handleRange = 1;
  float deadZone = 0;
  Ref<Object> background;
  Ref<Object> handle;

  float horizontal() const { return direction().x; }
  float vertical() const { return direction().y; }
  Vec2 direction() const;
  bool dragging() const { return dragging_; }

  // Finger events, routed by the UI system; points are in the joystick object's own space
  // and `area` is its rectangle there.
  void pointerDown(const Rect& area, Vec2 point);
  void pointerMove(const Rect& area, Vec2 point);
  void pointerUp();

  void onStarted() override;
  void onDisabled() override;

 private:
  Vec2 shape(Vec2 v) const;
  Object* backgroundObject() const;
  Object* handleObject() const;
  void placeHandle(Vec2 offset);

  bool dragging_ = false;
  Rect area_;
  Vec2 center_{0};
  float radius_ = 1;
  Vec2 drag_{0};
};

}  // namespace engine::ui
