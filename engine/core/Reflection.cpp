/*
 * Numbers component descriptors as they are constructed and looks up types, fields and operations
 * by name, giving null when nothing matches. The registry keeps plain pointers, so a descriptor
 * must outlive its use there.
 */
#include "engine/core/Reflection.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace engine {
namespace {
int g_typeCount = 0;
}  // namespace

TypeInfo::TypeInfo(std::string name, std::function<std::unique_ptr<Component>()> create)
    : name_(std::move(name)), id_(g_typeCount++), create_(std::move(create)) {}

int TypeRegistry::typeCount() { return g_typeCount; }

std::unique_ptr<Component> TypeInfo::create() const { return create_ ? create_() : nullptr; }

const FieldInfo* TypeInfo::field(std::string_view name) const {
  for (const FieldInfo& f : fields_)
    if (f.name == name) return &f;
  // Former names are tried only after all current ones, so a field's present name wins over
  // another's old name.
  for (const FieldInfo& f : fields_)
    for (const std::string& former : f.hints.formerNames)
      if (former == name) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view name) const {
  // Later entries (a derived class's own) win over inherited ones of the same name.
  for (auto it = ops_.rbegin(); it != ops_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

bool TypeInfo::isA(const TypeInfo& other) const {
  // inherit() also copies the base's own bases into bases_, so this flat search finds indirect
  // ancestors.
  return this == &other || std::find(bases_.begin(), bases_.end(), &other) != bases_.end();
}

TypeRegistry& TypeRegistry::global() {
  static TypeRegistry r;
  return r;
}

void TypeRegistry::add(const TypeInfo& type) {
  // The first descriptor added under a name stays.
  if (!find(type.name())) types_.push_back(&type);
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  for (const TypeInfo* t : types_)
    if (t->name() == name) return t;
  return nullptr;
}

}  // namespace engine
