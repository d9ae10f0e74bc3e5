#pragma once
// How the autoplay bot's decisions reach the game: a stick direction and button presses.
//
// Direct: the stick is the engine's joystick override and a press is the button's
// reflected "Click", both at once.
// Touch: only synthesised fingers, posted to the same input queue as the window's finger
// events (engine::Input::post), so they go through the UI exactly as a person's would.
// The stick is a thumb: it goes down on a free point of the floating joystick's area (a
// default point low on the screen while no joystick shows), drags from there by the
// direction times the stick's radius on screen, and lifts when the direction is zero. A
// thumb that went down while no stick took it lifts and tries again. A press is a tap of
// another finger at the centre of the button's screen rectangle (down and up before one
// frame); it is not made when something else would take a press there. Touches reach the
// game in the next frame, as a person's do.
#include "engine/core/Math.h"

namespace engine {
class Engine;
namespace ui {
class Button;
}
}  // namespace engine

namespace ore {

class AutoplayHands {
 public:
  enum class Mode { Direct, Touch };

  AutoplayHands(engine::Engine& engine, Mode mode) : engine_(engine), mode_(mode) {}

  Mode mode() const { return mode_; }
  /// Holds the stick at `direction` (length at most 1) until the next call.
  void stick(engine::Vec2 direction);
  /// Presses a button as a person would; false when the press cannot be made.
  bool press(engine::ui::Button& button);
  /// A new scene: no finger is down in it.
  void reset();

 private:
  void post(int finger, engine::Vec2 at, bool down);
  engine::Vec2 thumbPoint() const;

  engine::Engine& engine_;
  Mode mode_;
  bool thumbDown_ = false;
  engine::Vec2 thumbAt_{0};
  float radius_ = 0;
  int thumbFrames_ = 0;
};

}  // namespace ore
