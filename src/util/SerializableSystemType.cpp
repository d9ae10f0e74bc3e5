/*
 * Turns a type into two stored names and back, caching the resolved pointer; both name getters go
 * through that cache first.
 */
#include "src/util/SerializableSystemType.h"

namespace game {

void SerializableSystemType::setValue(const RuntimeType& runtimeType) {
  typeName = runtimeType.fullName;
  assemblyName = runtimeType.moduleName;
  type = &runtimeType;
}

const RuntimeType* SerializableSystemType::value() {
  // Only a successful lookup ends the searching, since a null result leaves `type` null.
  if (!type) type = LoadTypeFromStringName();
  return type;
}

std::string SerializableSystemType::FullName() {
  const RuntimeType* t = value();
  return t ? t->fullName : typeName;
}

std::string SerializableSystemType::Name() {
  if (const RuntimeType* t = value()) return t->name;
  return std::string(RuntimeTypes::ShortName(typeName));
}

const RuntimeType* SerializableSystemType::LoadTypeFromStringName() const {
  // An empty or unknown module ends here, before any type search.
  if (assemblyName.empty() || !RuntimeTypes::HasModule(assemblyName)) return nullptr;
  return RuntimeTypes::Find(assemblyName, typeName);
}

}  // namespace game
