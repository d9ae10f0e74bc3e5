/*
 * Sends messages to the engine log and keeps a queue of overlay elements for a registered routine
 * to draw. The DrawSceneElement overloads all end in one push to guiQueue, and DrawSceneGUI walks
 * a copy of it. The state is static, so all callers share one queue, one hook and one routine.
 */
#include "src/util/EditorUtil.h"

#include <vector>

#include "engine/core/Log.h"
#include "src/util/iGUIElement.h"

namespace game {

DebugLogDelegate EditorUtil::debugLog;
ManagedList<std::shared_ptr<iGUIElement>> EditorUtil::guiQueue;
SceneGUIRoutine EditorUtil::guiRoutine_;

void EditorUtil::Debug(std::string_view msg, DebugPreference pref) {
  switch (pref) {
    case DebugPreference::Warning:
      engine::log::warning(msg);
      break;
    case DebugPreference::Error:
      engine::log::error(msg);
      break;
    case DebugPreference::Message:
      engine::log::info(msg);
      break;
  }
  // Calling an empty std::function throws, hence the test.
  if (debugLog) debugLog(std::string(msg));
}

void EditorUtil::DrawSceneElement(const std::shared_ptr<iGUIElement>& element) {
  guiQueue.SmartPush(element);
}

void EditorUtil::DrawSceneElement(const std::shared_ptr<iGUIElement>& element,
                                  const engine::ui::Rect& newRect) {
  // The change is made on the shared element itself, so an entry already queued shows the new
  // rectangle too.
  if (element) element->setRect(newRect);
  DrawSceneElement(element);
}

void EditorUtil::DrawSceneElement(const std::shared_ptr<iGUIElement>& element, const engine::Vec3& newPos) {
  if (element) element->setPosition(newPos);
  DrawSceneElement(element);
}

void EditorUtil::AgeQueueIterator() { guiQueue.Age(); }

void EditorUtil::ClearSceneGUI() {
  AgeQueueIterator();
  guiQueue = ManagedList<std::shared_ptr<iGUIElement>>();
}

void EditorUtil::SubGUIDelegate(SceneGUIRoutine routine) { guiRoutine_ = std::move(routine); }

void EditorUtil::UnsubGUIDelegate() { guiRoutine_ = nullptr; }

bool EditorUtil::HasGUIDelegate() { return static_cast<bool>(guiRoutine_); }

void EditorUtil::DrawSceneGUI() {
  if (!guiRoutine_) return;
  // A snapshot: the routine may push or clear while it runs.
  std::vector<std::shared_ptr<iGUIElement>> elements;
  elements.reserve(guiQueue.elements.size());
  // Copying the shared pointers keeps each element alive through the loop even if the routine
  // clears the queue.
  for (const auto& entry : guiQueue.elements) elements.push_back(entry.el);
  // A local copy lets the routine replace or remove itself without destroying the function object
  // that is running.
  const SceneGUIRoutine routine = guiRoutine_;
  for (const auto& element : elements)
    if (element) routine(*element);
}

}  // namespace game
