#pragma once
// A reference to a run-time type that is stored as two texts (full type name and module
// name) and resolved through RuntimeTypes again when first read in a later run.
#include <string>

#include "src/util/RuntimeTypes.h"

namespace game {

class SerializableSystemType {
 public:
  /// The resolved type: a cache, null until resolved.
  const RuntimeType* type = nullptr;
  /// The type's full name, namespace included.
  std::string typeName;
  /// The full name of the module that defines the type.
  std::string assemblyName;

  SerializableSystemType() = default;
  explicit SerializableSystemType(const RuntimeType& runtimeType) { setValue(runtimeType); }

  /// The type, resolved from the texts on first use; null while they name no known type
  /// (the next read tries again).
  const RuntimeType* value();
  /// The short and the full name of `value()`. A type that cannot be resolved gives the
  /// stored texts instead: `FullName` the stored `typeName`, `Name` its last segment.
  std::string Name();
  std::string FullName();

 private:
  void setValue(const RuntimeType& runtimeType);
  const RuntimeType* LoadTypeFromStringName() const;
};

/// A type paired with an ordering number.
class OrderElement {
 public:
  const RuntimeType* type = nullptr;
  int order = 0;

  OrderElement(const RuntimeType* elementType, int elementOrder) : type(elementType), order(elementOrder) {}
};

}  // namespace game
