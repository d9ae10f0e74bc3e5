/*
 * Keeps axes, buttons and pointers as lasting state, plus pressed and released edges that live for
 * one frame. applyPosted replays the queue through setButton and setPointer, which compare each
 * change with the stored state to find the edges. beginFrame then wipes the edges but keeps what
 * is held, so it must run after the frame's readers.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace engine {

float Input::axis(std::string_view name) const {
  // Uses find rather than operator[], so asking for an unknown name adds no entry.
  auto it = axes_.find(std::string(name));
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::setAxis(std::string_view name, float value) {
  axes_[std::string(name)] = std::clamp(value, -1.0f, 1.0f);
}

bool Input::button(std::string_view name) const {
  auto it = buttons_.find(std::string(name));
  return it != buttons_.end() && it->second.down;
}

bool Input::buttonDown(std::string_view name) const {
  auto it = buttons_.find(std::string(name));
  return it != buttons_.end() && it->second.pressed;
}

bool Input::buttonUp(std::string_view name) const {
  auto it = buttons_.find(std::string(name));
  return it != buttons_.end() && it->second.released;
}

void Input::setButton(std::string_view name, bool down) {
  ButtonState& b = buttons_[std::string(name)];
  // Edges are only raised here, so down then up within one frame leaves both set with `down`
  // false. Repeating the same state raises nothing.
  if (down && !b.down) b.pressed = true;
  if (!down && b.down) b.released = true;
  b.down = down;
}

void Input::setPointer(const Pointer& p) {
  for (Pointer& existing : pointers_)
    if (existing.id == p.id) {
      const bool wasDown = existing.down;
      existing.position = p.position;
      existing.down = p.down;
      // Or-ing keeps an edge raised by an earlier event of the same frame.
      existing.pressedThisFrame |= p.down && !wasDown;
      existing.releasedThisFrame |= !p.down && wasDown;
      return;
    }
  Pointer n = p;
  n.pressedThisFrame = p.down;
  pointers_.push_back(n);
}

void Input::removePointer(int id) {
  pointers_.erase(
      std::remove_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == id; }),
      pointers_.end());
}

void Input::applyPosted() {
  // Applying may not post more; take the queue first all the same.
  std::vector<InputEvent> events;
  events.swap(queue_);
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::Kind::Button) {
      setButton(e.button, e.down);
    } else if (e.kind == InputEvent::Kind::Pointer) {
      setPointer(e.pointer);
    } else {
      // Goes through a copy, so setPointer still sees the old `down` and raises the release edge
      // at the last position. An unknown id does nothing.
      for (Pointer p : pointers_)
        if (p.id == e.pointer.id) {
          p.down = false;
          setPointer(p);
          break;
        }
    }
  }
}

void Input::beginFrame() {
  for (auto& [name, b] : buttons_) b.pressed = b.released = false;
  // Released pointers other than the mouse are gone after the frame that saw the release
  // (a tap between two frames included).
  pointers_.erase(
      std::remove_if(pointers_.begin(), pointers_.end(),
                     [](const Pointer& p) { return p.id != 0 && !p.down && p.releasedThisFrame; }),
      pointers_.end());
  // Must follow the removal above, which tests releasedThisFrame.
  for (Pointer& p : pointers_) p.pressedThisFrame = p.releasedThisFrame = false;
}

}  // namespace engine
