#pragma once
// The editor's input queue: everything a person does (mouse, keys, typed text, the window's
// close button, a signal from the terminal) arrives here as an InputEvent, from the window
// (SDL events) or from a script's raw input steps alike, and reaches ImGui and the editor
// the same way.
//
// Each frame `feed` hands ImGui the queued events in order, up to and including the first
// that presses or releases a button or key: ImGui sees every press and release in a frame
// of its own, so a click never falls between two frames, whatever the rate of events.
#include <deque>
#include <string>

#include "engine/core/Math.h"

namespace engine::editor {

class EditorUi;

struct InputEvent {
  enum class Kind { MouseMove, MouseDown, MouseUp, Wheel, KeyDown, KeyUp, Text, Close, Signal };
  Kind kind = Kind::MouseMove;
  Vec2 position{0};                               // mouse events: pixels from the top left
  int button = 0;                                 // 0 left, 1 right, 2 middle
  int key = 0;                                    // SDL scancode
  bool ctrl = false, shift = false, alt = false;  // the modifiers held with a key event
  bool withModifiers = false;  // a mouse event that says which modifiers are held (a script's)
  float wheel = 0;             // notches, up positive
  std::string text;            // UTF-8
  int signal = 0;              // the signal number
};

/// A key chord in script form ("ctrl+shift+z", "delete", "f2") as its key-down and key-up
/// events; false (and `error`) for an unknown name.
bool chordEvents(const std::string& chord, InputEvent& down, InputEvent& up, std::string& error);

class InputQueue {
 public:
  void push(InputEvent e) { events_.push_back(std::move(e)); }
  bool empty() const { return events_.empty(); }
  /// This frame's events into ImGui's input (the current context) and the editor (close
  /// and signals). Call before ImGui::NewFrame.
  void feed(EditorUi& ui);

 private:
  std::deque<InputEvent> events_;
};

/// Sets ImGui's key map to SDL scancodes (the table InputQueue feeds).
void mapImGuiKeys();

}  // namespace engine::editor
