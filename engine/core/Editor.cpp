/*
 * Adds or resets a component the way an editor does, ending with its onEditorReset hook.
 */
#include "engine/core/Editor.h"

namespace engine {

Component& addComponentInEditor(Object& object, const TypeInfo& type) {
  Component& c = object.addComponent(type);
  c.onEditorReset();
  return c;
}

bool resetComponentInEditor(Component& component, std::string& error) {
  const TypeInfo& type = component.typeInfo();
  bool ok = true;
  if (type.creatable()) {
    // A throwaway instance supplies the defaults, copied field by field through the descriptor. If
    // the type is not creatable, only the hook runs.
    const std::unique_ptr<Component> fresh = type.create();
    ValueContext ctx;
    for (const FieldInfo& f : type.fields()) {
      if (f.readOnly || !f.set) continue;
      std::string fieldError;
      if (!f.set(component, f.get(*fresh), ctx, fieldError)) {
        if (!error.empty()) error += "; ";
        error += f.name + ": " + fieldError;
        ok = false;
      }
    }
  }
  component.onEditorReset();
  return ok;
}

}  // namespace engine
