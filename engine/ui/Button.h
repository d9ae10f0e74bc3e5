#pragma once
// A pressable UI element. A press that starts on the button and is released over it
// clicks it: `onClick` runs its entries in order. While pressed its target image is
// tinted with `pressedColor`, while not interactable with `disabledColor`.
//
// Presses go to the top-most element under the pointer (in draw order) that takes them:
// an image or label with raycastTarget on, a button, or a joystick area. The press belongs
// to the nearest button or joystick at or above that element, and a button that is not
// interactable swallows it. So of overlapping buttons only the top-most one reacts, and a
// panel in front of a button shields it.
//
// The reflected operation "Click" presses the button as a person would (the scenario
// runner's `click`): nothing happens while it is not interactable or not active.
#include "engine/core/Component.h"
#include "engine/core/Events.h"

namespace engine::ui {

class Image;

class Button final : public Component {
  ORE_COMPONENT(Button)

 public:
  bool interactable = true;
  EventList onClick;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  /// The image that shows the press; none: the image on the button's own object.
  Ref<Image> targetGraphic;

  /// Runs the click callbacks when the button is interactable and active; true if it did.
  bool click();
  bool pressed() const { return pressed_; }
  Image* target() const;
  Color currentTint() const;

  void onDisabled() override { pressed_ = false; }

 private:
  friend class UiSystem;
  void Click() { click(); }
  bool pressed_ = false;
};

}  // namespace engine::ui
