/*
 * Turns reference texts into live objects, components and field values of the current engine.
 * Every path ends in find(), which resolves the object part and reports through an error string;
 * object() and member() pass that on to the caller's callback, read() turns it into a null value,
 * and the ValueContext overrides hand it back. Nothing found is cached, so each call searches the
 * scenes as they are now.
 */
#include "apps/oreisles/common/ScriptRefs.h"

#include "engine/core/Engine.h"

namespace ore {

engine::Object* ScriptRefs::find(const std::string& ref, std::string& error) const {
  engine::Engine& e = engine::Engine::current();
  std::string body = ref;
  int index = 0;
  // A trailing "[k]" is cut off before the kind is looked at: "tag:Ore[2]" becomes "tag:Ore" with
  // index 2, the third match. Without one the index is 0, the first match.
  if (!body.empty() && body.back() == ']') {
    const size_t open = body.rfind('[');
    if (open == std::string::npos) return error = "bad index in \"" + ref + "\"", nullptr;
    try {
      index = std::stoi(body.substr(open + 1, body.size() - open - 2));
    } catch (...) {
      return error = "bad index in \"" + ref + "\"", nullptr;
    }
    body = body.substr(0, open);
  }
  if (body.size() > 1 && body[0] == '#') {
    const std::string id = body.substr(1);
    // Spawned ids come before the scene file's; an entry whose Ref is now empty falls through to
    // the scene.
    if (auto it = spawned_.find(id); it != spawned_.end() && it->second) return it->second.get();
    if (engine::Object* o = e.activeScene().objectByFileId(id)) return o;
    return error = "no object with id \"" + id + "\"", nullptr;
  }
  const bool byName = body.rfind("name:", 0) == 0;
  const bool byTag = body.rfind("tag:", 0) == 0;
  if (!byName && !byTag)
    return error = "expected \"#id\", \"name:Name\" or \"tag:Tag\", got \"" + ref + "\"", nullptr;
  const std::string key = body.substr(byName ? 5 : 4);
  int seen = 0;
  // The count runs on from the active scene into the persistent one, so an index can reach past
  // the first scene's matches.
  for (engine::Scene* s : {&e.activeScene(), &e.persistentScene()})
    for (const auto& o : s->objects()) {
      if (o->isDestroying()) continue;
      // A name also finds inactive objects; a tag needs the object active in its hierarchy.
      const bool match = byName ? o->name() == key : (o->tag() == key && o->activeInHierarchy());
      if (match && seen++ == index) return o.get();
    }
  return error = "no object matches \"" + ref + "\"", nullptr;
}

engine::Object* ScriptRefs::object(const std::string& ref, const Fail& fail) const {
  std::string error;
  engine::Object* o = find(ref.substr(0, ref.find('/')), error);
  if (!o) fail(error);
  return o;
}

// `fail` must throw: the steps after each check use the pointers and positions unchecked.
ScriptRefs::Member ScriptRefs::member(const std::string& ref, const Fail& fail) const {
  const size_t slash = ref.find('/');
  // The dot is sought after the slash, so "name:A.b/Transform.x" keeps the dot in the object's
  // name.
  const size_t dot = slash == std::string::npos ? std::string::npos : ref.find('.', slash);
  if (slash == std::string::npos || dot == std::string::npos)
    fail("expected \"REF/Component.member\", got \"" + ref + "\"");
  engine::Object* o = object(ref.substr(0, slash), fail);
  const std::string typeName = ref.substr(slash + 1, dot - slash - 1);
  const engine::TypeInfo* type = engine::TypeRegistry::global().find(typeName);
  if (!type) fail("unknown component type \"" + typeName + "\"");
  engine::Component* c = o->getComponent(*type);
  if (!c) fail("\"" + o->name() + "\" has no " + typeName);
  return {c, ref.substr(dot + 1)};
}

engine::Value ScriptRefs::read(const std::string& ref) const {
  try {
    // The callback throws the message as a std::string, which the catch below turns into null;
    // exceptions of other types pass through.
    const Member m = member(ref, [](const std::string& what) { throw what; });
    const engine::FieldInfo* f = m.component->typeInfo().field(m.name);
    if (f) return f->get(*m.component);
    // A component's own switch, for components that have no field of that name.
    if (m.name == "enabled") return m.component->enabled();
    return {};
  } catch (const std::string&) {
    return {};
  }
}

engine::Object* ScriptRefs::object(const engine::Value& v, std::string& error) {
  if (v.isString()) return find(v.asString(), error);
  return ValueContext::object(v, error);
}

engine::Component* ScriptRefs::component(const engine::Value& v, const engine::TypeInfo& wanted,
                                         std::string& error) {
  if (v.isString()) {
    const std::string& s = v.asString();
    const size_t slash = s.find('/');
    engine::Object* o = find(s.substr(0, slash), error);
    if (!o) return nullptr;
    // Without a slash the wanted type is looked up on the object; "#7/Name" picks the type by its
    // registered name instead.
    const engine::TypeInfo* t =
        slash == std::string::npos ? &wanted : engine::TypeRegistry::global().find(s.substr(slash + 1));
    if (!t) return error = "unknown component type in \"" + s + "\"", nullptr;
    engine::Component* c = o->getComponent(*t);
    if (!c) error = "\"" + o->name() + "\" has no " + t->name();
    return c;
  }
  return ValueContext::component(v, wanted, error);
}

}  // namespace ore
