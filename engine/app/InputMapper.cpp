/*
 * Translates SDL keyboard, mouse, touch and gamepad events into the engine's input. Events are
 * handled as they arrive: buttons and pointers go into a queue of changes, while direction keys
 * and the stick only update held state. Once per frame that queue is posted in order and the axes
 * are set from the held state. Pointer positions are converted with the sizes last given to
 * setSpace, to drawable pixels with y pointing up.
 */
#include "engine/app/InputMapper.h"

#include <algorithm>
#include <cmath>

namespace engine::app {
namespace {
constexpr float kStickDeadZone = 0.2f;

InputEvent jump(bool down) { return {InputEvent::Kind::Button, "Jump", down, {}}; }
InputEvent pointer(const Pointer& p) { return {InputEvent::Kind::Pointer, {}, false, p}; }

// Maps a raw axis to -1..1 and rescales what lies beyond the dead zone, so the value grows from 0
// at its edge instead of jumping to 0.2. A raw 16384 is about 0.5 and gives (0.5 - 0.2) / 0.8 =
// 0.375. The clamp is for -32768, which would land just below -1.
float stickValue(Sint16 raw) {
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  const float a = std::fabs(v);
  if (a < kStickDeadZone) return 0;
  return std::copysign((a - kStickDeadZone) / (1 - kStickDeadZone), v);
}
}  // namespace

InputMapper::~InputMapper() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

// At least 1 in each direction, because toPixels divides by the window size.
void InputMapper::setSpace(glm::ivec2 windowPoints, glm::ivec2 drawablePixels) {
  points_ = glm::max(windowPoints, glm::ivec2(1));
  pixels_ = glm::max(drawablePixels, glm::ivec2(1));
}

// SDL counts y down from the top, the engine up from the bottom. With an 800x600 window over
// 1600x1200 pixels, (100, 50) becomes (200, 1100).
Vec2 InputMapper::toPixels(float x, float y) const {
  const float sx = static_cast<float>(pixels_.x) / static_cast<float>(points_.x);
  const float sy = static_cast<float>(pixels_.y) / static_cast<float>(points_.y);
  return {x * sx, static_cast<float>(pixels_.y) - y * sy};
}

int InputMapper::pointerId(SDL_FingerID finger) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  // The smallest id not in use, so ids stay small and are reused.
  int id = 1;
  // With ids 1 and 3 in use, 1 is taken, 2 is free and the break leaves id at 2. Counting starts
  // at 1 because the mouse is pointer 0.
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (const auto& [f, used] : fingers_) taken |= used == id;
    if (!taken) break;
  }
  fingers_[finger] = id;
  return id;
}

// True means the event is one the mapper deals with, even if nothing changed, as with a key repeat
// or a right click. The app still looks at key presses that return true.
bool InputMapper::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_A:
        case SDL_SCANCODE_LEFT:
          left_ = down;
          return true;
        case SDL_SCANCODE_D:
        case SDL_SCANCODE_RIGHT:
          right_ = down;
          return true;
        case SDL_SCANCODE_W:
        case SDL_SCANCODE_UP:
          up_ = down;
          return true;
        case SDL_SCANCODE_S:
        case SDL_SCANCODE_DOWN:
          down_ = down;
          return true;
        case SDL_SCANCODE_SPACE:
          if (e.key.repeat) return true;
          keyJump_ = down;
          // Space and the pad's button share one Jump, which stays down while either is held:
          // letting go of Space with the pad button pressed posts down again, not a release.
          changes_.push_back(jump(keyJump_ || padJump_));
          return true;
        case SDL_SCANCODE_GRAVE:
          if (!e.key.repeat) changes_.push_back({InputEvent::Kind::Button, "Console", down, {}});
          return true;
        default:
          return false;
      }
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // touches arrive as fingers
      mouse_ = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      changes_.push_back(pointer({0, mouse_, mouseDown_}));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      if (e.button.button != SDL_BUTTON_LEFT) return true;
      mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
      mouse_ = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      changes_.push_back(pointer({0, mouse_, mouseDown_}));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const int id = pointerId(e.tfinger.fingerId);
      // SDL gives finger positions as fractions of the window, so they scale straight to pixels:
      // 0.25 from the top of 1200 pixels is y = 900.
      const Vec2 at{e.tfinger.x * static_cast<float>(pixels_.x),
                    (1 - e.tfinger.y) * static_cast<float>(pixels_.y)};
      const bool down = e.type != SDL_FINGERUP;
      changes_.push_back(pointer({id, at, down}));
      // Forgotten only after its last event is queued, which frees the id for the next finger.
      if (!down) fingers_.erase(e.tfinger.fingerId);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Here SDL's which is a device index, but in the removal event it is an instance id, so the
      // map is keyed by instance id.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      // All pads write the same stick, so it is centred only when the last one is gone; no further
      // axis event would do it.
      if (pads_.empty()) stick_ = Vec2(0);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        stick_.x = stickValue(e.caxis.value);
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        stick_.y = -stickValue(e.caxis.value);  // SDL: down is +
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
        padJump_ = e.type == SDL_CONTROLLERBUTTONDOWN;
        changes_.push_back(jump(keyJump_ || padJump_));
      }
      return true;
    default:
      return false;
  }
}

// Ends held keys, jumps and pointers when the app pauses, since their real releases may never
// arrive. The events are only queued here and reach the engine with the next apply.
void InputMapper::releaseAll() {
  left_ = right_ = up_ = down_ = false;
  if (keyJump_ || padJump_) changes_.push_back(jump(false));
  keyJump_ = padJump_ = false;
  if (mouseDown_) {
    mouseDown_ = false;
    changes_.push_back(pointer({0, mouse_, false}));
  }
  // No position is kept for a finger, so the event carries just its id and a zero position.
  for (const auto& [finger, id] : fingers_)
    changes_.push_back({InputEvent::Kind::Release, {}, false, {id, Vec2(0), false}});
  fingers_.clear();
}

// Posting every change in order means a press and release within one frame both arrive. For each
// axis on its own, the keys win over the stick unless their value is 0.
void InputMapper::apply(Input& input) {
  for (InputEvent& c : changes_) input.post(std::move(c));
  changes_.clear();
  const float h = keyAxis(left_, right_), v = keyAxis(down_, up_);
  input.setAxis("Horizontal", h != 0 ? h : stick_.x);
  input.setAxis("Vertical", v != 0 ? v : stick_.y);
}

}  // namespace engine::app
