#pragma once
// The utility library's message routine, and the scene-overlay queue of immediate-mode GUI
// elements.
//
// Every utility class reports bad input through `EditorUtil::Debug` as one bracketed line
// and leaves its data unchanged; nothing in the library throws.
//
// The overlay queue holds the GUI elements asked for recently (an ageing list): an element
// stays while it is pushed again before it ages out, and drops out on the sixth ageing
// pass after the pushes stop. The game registers no drawing routine, so there the queue is
// only filled, aged and cleared. The editor registers one for its scene view with
// `SubGUIDelegate`, calls `DrawSceneGUI()` in that view's pass and ages the queue once per
// frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "src/util/ManagedList.h"

namespace game {

class iGUIElement;

/// How loud a message line is: a plain line, a warning or an error.
enum class DebugPreference : std::int32_t { Message = 0, Warning = 1, Error = 2 };

/// Receives every message the library writes (after the engine's log got it).
using DebugLogDelegate = std::function<void(const std::string& msg)>;
/// Draws one queued GUI element (and calls a button's onClick when it is clicked).
using SceneGUIRoutine = std::function<void(iGUIElement& element)>;

class EditorUtil {
 public:
  EditorUtil() = delete;

  /// Optional hook called with every message; empty by default.
  static DebugLogDelegate debugLog;

  /// Writes `msg` to the engine's log as a plain, warning or error line, then hands it to
  /// `debugLog` when one is set.
  static void Debug(std::string_view msg, DebugPreference pref = DebugPreference::Message);

  /// The scene-overlay queue; entries keep their elements alive while queued.
  static ManagedList<std::shared_ptr<iGUIElement>> guiQueue;

  /// Queues `element` (life 0) or refreshes it when it is already queued.
  static void DrawSceneElement(const std::shared_ptr<iGUIElement>& element);
  /// Sets the element's rectangle, then queues it as above.
  static void DrawSceneElement(const std::shared_ptr<iGUIElement>& element, const engine::ui::Rect& newRect);
  /// Sets the element's world position, then queues it as above.
  static void DrawSceneElement(const std::shared_ptr<iGUIElement>& element, const engine::Vec3& newPos);
  /// One ageing pass of the queue.
  static void AgeQueueIterator();
  /// One ageing pass, then an empty queue.
  static void ClearSceneGUI();

  /// Registers the routine that draws the queued elements (replacing any earlier one).
  static void SubGUIDelegate(SceneGUIRoutine routine);
  /// Removes the drawing routine; queued elements are kept.
  static void UnsubGUIDelegate();
  /// True while a drawing routine is registered.
  static bool HasGUIDelegate();
  /// Hands every queued element, in queue order, to the drawing routine; nothing without
  /// one. Elements pushed or dropped by the routine (a button's onClick) take effect from
  /// the next call.
  static void DrawSceneGUI();

 private:
  static SceneGUIRoutine guiRoutine_;
};

}  // namespace game
