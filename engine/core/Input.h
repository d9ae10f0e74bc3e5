#pragma once
// Input state for the current frame, filled by the app layer (window) or by the scenario
// runner. Game code reads named axes and buttons, pointers and the joystick override.
//
// Presses and releases of pointers and buttons go through one queue, whoever makes them:
// the window's mouse and finger events, the scenario runner's touch steps and the touch-
// driven bot all post() them, and the engine applies the queue in order when its next
// frame starts, before any service reads input. A press and a release posted between two
// frames are both seen by that frame (a click).
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Pointer {
  int id = 0;        // 0 is the mouse
  Vec2 position{0};  // pixels, origin bottom-left
  bool down = false;
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
};

/// One queued change: a button going down or up, a pointer at a place (down or not), or
/// a pointer letting go wherever it is (Release: only `pointer.id` counts).
struct InputEvent {
  enum class Kind { Button, Pointer, Release };
  Kind kind = Kind::Pointer;
  std::string button;  // Button
  bool down = false;   // Button
  Pointer pointer;     // Pointer, Release
};

class Input {
 public:
  /// "Horizontal", "Vertical" (-1..1).
  float axis(std::string_view name) const;
  void setAxis(std::string_view name, float value);
  /// Buttons such as "Jump": held, went down this frame, went up this frame.
  bool button(std::string_view name) const;
  bool buttonDown(std::string_view name) const;
  bool buttonUp(std::string_view name) const;
  void setButton(std::string_view name, bool down);

  const std::vector<Pointer>& pointers() const { return pointers_; }
  void setPointer(const Pointer& p);
  void removePointer(int id);

  /// Queues a change for the next frame (see the top of this file).
  void post(InputEvent event) { queue_.push_back(std::move(event)); }
  /// Applies the queued changes in order and empties the queue (the engine, as a frame starts).
  void applyPosted();

  /// A stick value that overrides every other source of the floating joystick (scripts, bots).
  std::optional<Vec2> joystickOverride() const { return joystickOverride_; }
  void setJoystickOverride(std::optional<Vec2> v) { joystickOverride_ = v; }

  Vec2 screenSize() const { return screenSize_; }
  void setScreenSize(Vec2 s) { screenSize_ = s; }

  /// Clears the this-frame edges (and drops touches released in the frame). The engine
  /// calls it when a frame ends, ready for the next one: input set between two frames,
  /// or in a service's onInput, is seen with its edges by the frame that follows.
  void beginFrame();

 private:
  struct ButtonState {
    bool down = false, pressed = false, released = false;
  };
  std::unordered_map<std::string, float> axes_;
  std::unordered_map<std::string, ButtonState> buttons_;
  std::vector<Pointer> pointers_;
  std::vector<InputEvent> queue_;
  std::optional<Vec2> joystickOverride_;
  Vec2 screenSize_{540, 960};
};

}  // namespace engine
