#pragma once
// The run-time types of this program, by module and full type name, so that a type can be
// stored as two texts and found again in a later run.
//
// Every component type the engine's reflection describes is in the module
// `kProgramModule` under its reflection name (the name scene files use); the utility
// library's own record types are there too, under their C++ names ("game::TransformData").
// Reflected types are taken over from the engine's registry whenever a lookup misses, so a
// type registered late is still found.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class TypeInfo;
}

namespace game {

/// One run-time type. The registry owns it; pointers to it stay valid for the process.
struct RuntimeType {
  std::string name;        ///< short name, without namespace
  std::string fullName;    ///< name including the namespace
  std::string moduleName;  ///< full name of the module that defines it
  /// The reflection descriptor of a component type; null for other types.
  const engine::TypeInfo* component = nullptr;
};

class RuntimeTypes {
 public:
  /// The module every type of this program belongs to.
  static constexpr std::string_view kProgramModule = "OreIsles";

  RuntimeTypes() = delete;

  /// True when a module of that full name exists.
  static bool HasModule(std::string_view moduleName);
  /// The type named `fullName` in module `moduleName`, or null.
  static const RuntimeType* Find(std::string_view moduleName, std::string_view fullName);
  /// The run-time type of a reflected component type.
  static const RuntimeType& Of(const engine::TypeInfo& component);
  /// The run-time types of the utility library's own records.
  static const RuntimeType& TransformDataType();
  static const RuntimeType& SerializableSystemTypeType();
  static const RuntimeType& OrderElementType();
  /// The last segment of a full name: "game::TransformData" and "a.b.C" give
  /// "TransformData" and "C".
  static std::string_view ShortName(std::string_view fullName);
  /// Adds a type that is not a component (or returns the one already there).
  static const RuntimeType& Register(std::string_view moduleName, std::string_view fullName);
};

}  // namespace game
