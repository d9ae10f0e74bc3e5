#pragma once
// What the editor host does to components that a running game never does: adding one to an
// object by hand, and the inspector's "Reset". Both end in the component's onEditorReset
// hook, which is where a content tool builds its set-up (child objects, first random
// draws). Loading a scene or copying a template never calls the hook.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

namespace engine {

/// Adds a component of `type` with its defaults (onCreated/onEnabled as for any added
/// component), then calls its onEditorReset.
Component& addComponentInEditor(Object& object, const TypeInfo& type);
template <class T>
T& addComponentInEditor(Object& object) {
  return static_cast<T&>(addComponentInEditor(object, T::staticType()));
}

/// A content tool made `copy` from a template (a scatter instance): the editor saves it
/// as a reference to that template with only its own settings (name, transform, flags),
/// not as the template's objects spelled out. Nothing for a prefab that is no template.
void markTemplateCopy(const Object& copy, const Prefab& from);
/// What `markTemplateCopy` recorded: the template's content path ("@templates/x.json") and
/// the copy's name, tag and layer as the template gave them.
struct TemplateCopy {
  std::string path;
  std::string name, tag;
  int layer = 0;
};
/// The record of a marked copy; null for any other object.
const TemplateCopy* templateCopyOf(const Object& object);
/// Forgets every mark (an editor document starts; uids count anew in each engine).
void forgetTemplateCopies();

/// Writes every writable field back to its type's default, then calls onEditorReset.
/// A field whose default cannot be written keeps its value and is named in `error`; the
/// hook runs in any case. Returns false when some field kept its value.
bool resetComponentInEditor(Component& component, std::string& error);

}  // namespace engine
