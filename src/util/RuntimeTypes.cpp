/*
 * Keeps a process-wide table of types keyed by module and full name, and hands out references into
 * it. The table is built on first use with the library's own record types. Reflected component
 * types are pulled in from the engine when a lookup misses or a descriptor is passed in. Every
 * insertion goes through one routine that returns an existing entry before making a new one, so a
 * key has one entry and one address.
 */
#include "src/util/RuntimeTypes.h"

#include <algorithm>

#include "engine/core/Reflection.h"

namespace game {

namespace {

struct Registry {
  // Entries are only appended, never erased, so references handed out earlier survive later
  // growth; a vector would move them when it reallocates.
  std::deque<RuntimeType> types;  // a deque keeps every entry where it is
  // Resume index into the engine's list: with 10 descriptors seen and 12 now listed, only indexes
  // 10 and 11 are added. This relies on the list growing at its end.
  size_t reflectedSeen = 0;       // how many of the engine's descriptors were taken over

  RuntimeType* find(std::string_view moduleName, std::string_view fullName) {
    for (RuntimeType& t : types)
      if (t.moduleName == moduleName && t.fullName == fullName) return &t;
    return nullptr;
  }
  RuntimeType& add(std::string_view moduleName, std::string_view fullName,
                   const engine::TypeInfo* component) {
    // The first registration wins: a repeated key keeps its stored `component`, even if that is
    // null and the new one is not.
    if (RuntimeType* existing = find(moduleName, fullName)) return *existing;
    types.push_back({std::string(RuntimeTypes::ShortName(fullName)), std::string(fullName),
                     std::string(moduleName), component});
    return types.back();
  }
  // Takes over descriptors the engine registered since the last look.
  void syncReflected() {
    const std::vector<const engine::TypeInfo*> all = engine::TypeRegistry::global().all();
    for (; reflectedSeen < all.size(); ++reflectedSeen)
      add(RuntimeTypes::kProgramModule, all[reflectedSeen]->name(), all[reflectedSeen]);
  }
};

// The accessors below pick these by index, so the order here must match theirs.
constexpr std::string_view kOwnTypes[] = {"game::TransformData", "game::SerializableSystemType",
                                          "game::OrderElement"};

// The registry, with the library's own types entered on first use.
Registry& registry() {
  static Registry r = [] {
    Registry made;
    for (std::string_view name : kOwnTypes) made.add(RuntimeTypes::kProgramModule, name, nullptr);
    return made;
  }();
  return r;
}

}  // namespace

std::string_view RuntimeTypes::ShortName(std::string_view fullName) {
  if (const size_t colons = fullName.rfind("::"); colons != std::string_view::npos)
    fullName = fullName.substr(colons + 2);
  // Runs on what the first cut left, so mixed separators work: "a::B.C" becomes "B.C", then "C". A
  // name without separators comes back whole. The result is a view into the caller's text.
  if (const size_t dot = fullName.rfind('.'); dot != std::string_view::npos)
    fullName = fullName.substr(dot + 1);
  return fullName;
}

bool RuntimeTypes::HasModule(std::string_view moduleName) {
  if (moduleName == kProgramModule) return true;
  const auto& types = registry().types;
  return std::any_of(types.begin(), types.end(),
                     [&](const RuntimeType& t) { return t.moduleName == moduleName; });
}

const RuntimeType* RuntimeTypes::Find(std::string_view moduleName, std::string_view fullName) {
  Registry& r = registry();
  if (const RuntimeType* t = r.find(moduleName, fullName)) return t;
  // Syncing only after a miss keeps repeated lookups from fetching the engine's list each time.
  r.syncReflected();
  return r.find(moduleName, fullName);
}

const RuntimeType& RuntimeTypes::Of(const engine::TypeInfo& component) {
  Registry& r = registry();
  r.syncReflected();
  // A descriptor made outside the engine's registry still gets a stable entry.
  return r.add(kProgramModule, component.name(), &component);
}

const RuntimeType& RuntimeTypes::TransformDataType() {
  return *registry().find(kProgramModule, kOwnTypes[0]);
}
const RuntimeType& RuntimeTypes::SerializableSystemTypeType() {
  return *registry().find(kProgramModule, kOwnTypes[1]);
}
const RuntimeType& RuntimeTypes::OrderElementType() { return *registry().find(kProgramModule, kOwnTypes[2]); }

const RuntimeType& RuntimeTypes::Register(std::string_view moduleName, std::string_view fullName) {
  return registry().add(moduleName, fullName, nullptr);
}

}  // namespace game
