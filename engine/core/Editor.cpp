/*
 * Adds and resets components for the editor and keeps a process-wide table of which objects were
 * copied from which template. Entries stay until forgetTemplateCopies(), even when their object is
 * gone.
 */
#include "engine/core/Editor.h"

#include <unordered_map>

namespace engine {
namespace {

// By object uid, with the object's address: neither alone is unique across engines.
struct Marked {
  const Object* object = nullptr;
  TemplateCopy copy;
};
std::unordered_map<std::uint64_t, Marked>& templateCopies() {
  static std::unordered_map<std::uint64_t, Marked> copies;
  return copies;
}

}  // namespace

void markTemplateCopy(const Object& copy, const Prefab& from) {
  if (!from.templateSource()) return;
  const std::string& path = from.templateSource()->path();
  // Marking again overwrites the record. The path is stored with a leading '@', whether or not the
  // source had it.
  templateCopies()[copy.uid()] = {
      &copy, {!path.empty() && path[0] == '@' ? path : "@" + path, copy.name(), copy.tag(), copy.layer()}};
}

const TemplateCopy* templateCopyOf(const Object& object) {
  auto it = templateCopies().find(object.uid());
  // A reused uid from another engine fails the address check.
  return it == templateCopies().end() || it->second.object != &object ? nullptr : &it->second.copy;
}

void forgetTemplateCopies() { templateCopies().clear(); }

Component& addComponentInEditor(Object& object, const TypeInfo& type) {
  Component& c = object.addComponent(type);
  c.onEditorReset();
  return c;
}

bool resetComponentInEditor(Component& component, std::string& error) {
  const TypeInfo& type = component.typeInfo();
  bool ok = true;
  if (type.creatable()) {
    // A throwaway instance supplies the defaults; a type that cannot be created skips this and
    // only gets the hook.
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
