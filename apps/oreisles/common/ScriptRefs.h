#pragma once
// References in scenario scripts and watches:
//   "#id"        an object of the scene file (or one spawned by the script with that id)
//   "name:Name"  the first object with that name, in creation order
//   "tag:Tag"    the first active object with that tag
//   "...[k]"     the k-th match (0-based) of a name or tag
//   ".../Component.member"  a component's field or operation ("Transform" for placement);
//                           a watch of ".../Component.enabled" reads the component's own
//                           switch when the type has no field of that name
// As a ValueContext it resolves the same texts inside values that are set or passed.
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/core/ValueTraits.h"

namespace ore {

class ScriptRefs : public engine::ValueContext {
 public:
  using Fail = std::function<void(const std::string&)>;

  struct Member {
    engine::Component* component = nullptr;
    std::string name;
  };

  /// The object a reference names; calls `fail` (which throws) when nothing matches.
  engine::Object* object(const std::string& ref, const Fail& fail) const;
  /// The component and member name of ".../Component.member".
  Member member(const std::string& ref, const Fail& fail) const;
  /// The current value of a watched field, or null when it names nothing now.
  engine::Value read(const std::string& ref) const;
  void addId(const std::string& id, engine::Object& o) { spawned_[id] = &o; }

  engine::Object* object(const engine::Value& v, std::string& error) override;
  engine::Component* component(const engine::Value& v, const engine::TypeInfo& wanted,
                               std::string& error) override;

 private:
  engine::Object* find(const std::string& ref, std::string& error) const;
  std::unordered_map<std::string, engine::Ref<engine::Object>> spawned_;
};

}  // namespace ore
