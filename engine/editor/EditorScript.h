#pragma once
// A script of editor steps (`oreisles edit FILE --script STEPS.json`): what a person does,
// at given times of the editor clock, and named commands that set a case up quickly.
//
// STEPS.json is a list of steps (or an object whose "steps" is one). Each has "at" (editor
// seconds, 60 frames a second) and one of:
//   raw input, through the same InputQueue as the window:
//     {"mouse": "down|move|up", "position": [x, y], "button": "left|right|middle",
//      "with": "ctrl|shift|alt|ctrl+shift..." (modifiers held; none when not given)}
//     {"wheel": N, "position": [x, y]}, {"key": "ctrl+s"}, {"text": "..."},
//     {"window": "close"}, {"signal": "INT|TERM|HUP"} (raised for real, as from a terminal)
//   named commands, run between frames:
//     select {path}, set {path, component?, field, value}, add-component {path, type},
//     call {path, component, operation}, save, save-as {file}, new, open {file},
//     open-template {path}, unlock {path}, undo, redo, answer {button}, play, stop,
//     get {path, component, field} (traces the live value as a "value" event)
// A path is an object's names from its root ("World/Ground"); a JSON pointer
// ("/objects/2") works too; without one a command works on the selection. A step waits
// until the input queued before it has reached the editor.
//
// The trace (JSON Lines, one event an object, "ev" naming it, "t" the editor time) has
// "selection", "edit", "prompt", "answer", "saved", "recovery", "status", "value", "error" (a step
// that failed, with its index) and "exit"; a window traced the same way (EditorHost.h) adds
// "ready" and "idle".
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Trace.h"

namespace engine::editor {

class Document;
class EditorUi;
class InputQueue;

class EditorScript {
 public:
  EditorScript();
  ~EditorScript();
  EditorScript(const EditorScript&) = delete;
  EditorScript& operator=(const EditorScript&) = delete;

  /// Reads and checks a script; false with "FILE: /steps/N: what is wrong".
  bool load(const std::string& file, std::string& error);
  /// Runs the steps due at `now`.
  void run(double now, EditorUi& ui, Document& doc, InputQueue& input);
  /// After a frame: traces what changed (selection, edits).
  void observe(double now, EditorUi& ui, Document& doc);
  bool finished() const;
  /// Prints one trace line on standard output at the editor time `now`; the editor's own
  /// events (EditorUi::setTrace) come here too.
  void emit(double now, std::string_view ev, std::initializer_list<trace::Field> fields) const;
  /// How many steps failed so far.
  int failures() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::editor
