#pragma once
// Turns SDL events into the engine's input: keyboard axes "Horizontal" / "Vertical" (WASD
// and the arrow keys), the button "Jump" (space, or the gamepad's A), the button "Console"
// (the backquote key, which opens the debug console), the gamepad's left
// stick through SDL's game-controller API, the mouse as pointer 0 and each touch as its
// own pointer (ids from 1). Pointer positions are in drawable pixels, origin bottom left.
//
// Events are collected as they arrive and posted to the engine's input queue in order
// (Input::post), where the next frame applies them before anything reads input: a press
// and a release within one frame are both seen.
// Internal to engine/app: it includes SDL.
#include <SDL.h>

#include <map>
#include <vector>

#include "engine/core/Input.h"

namespace engine::app {

class InputMapper {
 public:
  ~InputMapper();

  /// The window's size in points and its drawable size in pixels, for pointer positions.
  void setSpace(glm::ivec2 windowPoints, glm::ivec2 drawablePixels);
  /// Takes the input events it knows; returns false for others.
  bool handle(const SDL_Event& e);
  /// Posts what was collected since the last call, then sets the axes. Call it between
  /// two frames.
  void apply(Input& input);
  /// Forgets held keys and buttons (focus lost: their release events never come).
  void releaseAll();

 private:
  float keyAxis(bool negative, bool positive) const {
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
  }
  Vec2 toPixels(float x, float y) const;
  int pointerId(SDL_FingerID finger);

  glm::ivec2 points_{540, 960}, pixels_{540, 960};
  bool left_ = false, right_ = false, up_ = false, down_ = false;
  bool keyJump_ = false, padJump_ = false;
  Vec2 stick_{0};
  Vec2 mouse_{0};
  bool mouseDown_ = false;
  std::vector<InputEvent> changes_;
  std::map<SDL_FingerID, int> fingers_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

}  // namespace engine::app
