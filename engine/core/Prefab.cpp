/*
 * Turns a Prefab into live objects and converts prefab fields to and from Value. The instantiate
 * overloads check the scene's object budget, then build either from a template, once its check has
 * passed, or by cloning a live object. Cloning walks the original tree twice: the first walk
 * creates the objects and components and records original-to-copy pairs in a CloneContext, the
 * second copies field values through that context so that references inside the tree land on the
 * copies. The second walk depends on the first having finished for the whole tree.
 */
#include "engine/core/Prefab.h"

#include <fmt/format.h>

#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

std::string Prefab::name() const {
  if (original_) return original_->name();
  if (template_) return template_->path();
  return "(none)";
}

// Gives back what from() reads: a template becomes its path, a live original an object value, and
// an empty prefab or one whose original is gone a null value.
Value ValueTraits<Prefab>::to(const Prefab& p) {
  if (p.templateSource()) return p.templateSource()->path();
  if (p.original()) return Value(Value::ObjectPtr{p.original()});
  return {};
}

// On false, `out` keeps its old value, since it is assigned only once the lookup has succeeded.
bool ValueTraits<Prefab>::from(const Value& v, Prefab& out, ValueContext& ctx, std::string& err) {
  if (v.isNull()) return out = Prefab(), true;
  if (v.isString() && !v.asString().empty() && v.asString()[0] == '@') {
    auto a = ctx.asset(v.asString(), typeid(TemplateSource), err);
    if (!a) return false;
    // The cast relies on the lookup above having asked for a TemplateSource by type.
    out = Prefab(std::static_pointer_cast<const TemplateSource>(a));
    return true;
  }
  Object* o = ctx.object(v, err);
  if (!o) return false;
  out = Prefab(o);
  return true;
}

namespace {

// Maps references inside the copied tree to their copies.
class CloneContext : public ValueContext {
 public:
  std::unordered_map<const Object*, Object*> objects;
  std::unordered_map<const Component*, Component*> components;

  Object* object(const Value& v, std::string& error) override {
    if (v.kind() == Value::Kind::Object) {
      auto it = objects.find(v.asObject());
      // An object outside the copied tree has no entry, so the copy keeps pointing at the same
      // object as the original.
      return it != objects.end() ? it->second : v.asObject();
    }
    return ValueContext::object(v, error);
  }
  Component* component(const Value& v, const TypeInfo& wanted, std::string& error) override {
    if (v.kind() == Value::Kind::Component) {
      auto it = components.find(v.asComponent());
      return it != components.end() ? it->second : v.asComponent();
    }
    return ValueContext::component(v, wanted, error);
  }
};

Object& copyTree(Object& original, Scene& scene, Transform* parent, CloneContext& ctx) {
  Object& copy = scene.createObject(original.name(), parent);
  copy.setTag(original.tag());
  copy.setLayer(original.layer());
  copy.setActive(original.activeSelf());
  Transform& t = copy.transform();
  t.setLocalPosition(original.transform().localPosition());
  t.setLocalRotation(original.transform().localRotation());
  t.setLocalScale(original.transform().localScale());
  ctx.objects[&original] = &copy;
  // The copy's transform comes with the new object, so it is paired here and skipped in the loop
  // below; fields that refer to a transform still get remapped.
  ctx.components[&original.transform()] = &copy.transform();
  for (const auto& c : original.components()) {
    if (c.get() == &original.transform()) continue;
    Component& n = copy.addComponent(c->typeInfo());
    n.setEnabled(c->enabled());
    ctx.components[c.get()] = &n;
  }
  for (Transform* child : original.transform().children()) copyTree(child->object(), scene, &t, ctx);
  return copy;
}

// Runs after copyTree has paired the entire tree: if a root's field names its child, the child's
// copy must already be in the map. The at() lookups throw for anything copyTree did not visit.
void copyFields(Object& original, CloneContext& ctx) {
  Object& copy = *ctx.objects.at(&original);
  for (const auto& c : original.components()) {
    if (c.get() == &original.transform()) continue;
    Component& n = *ctx.components.at(c.get());
    for (const FieldInfo& f : c->typeInfo().fields()) {
      if (f.readOnly || !f.set) continue;
      std::string err;
      // The value read from the original goes through `ctx`, which swaps references as the setter
      // resolves them.
      f.set(n, f.get(*c), ctx, err);
    }
  }
  (void)copy;
  for (Transform* child : original.transform().children()) copyFields(child->object(), ctx);
}

}  // namespace

// Does not check the object budget itself; the instantiate functions do that before calling.
Object& cloneObject(Object& original, Scene& scene, Transform* parent) {
  ObjectBatch batch(scene.engine());
  CloneContext ctx;
  Object& copy = copyTree(original, scene, parent, ctx);
  copyFields(original, ctx);
  batch.finish();
  return copy;
}

namespace {

// A template checked on first use that fails is reported each time it is asked for.
bool ready(const TemplateSource& t) {
  std::string error;
  if (t.prepare(error)) return true;
  log::error("{}", error);
  return false;
}

// Objects one scene may hold while it plays: far above any level (a few thousand), low enough
// that a spawner that copies itself, or a script that spawns without end, stops with one
// error instead of taking all memory.
constexpr size_t kMaxLiveObjects = 200000;

bool withinLiveBudget(const Prefab& prefab, Scene& scene) {
  // Counts the objects present before the copy, not the copy's own size: at 199999 a tree of 50 is
  // still made, at 200000 nothing is.
  if (scene.objects().size() < kMaxLiveObjects) return true;
  const TemplateSource* t = prefab.templateSource().get();
  scene.engine().reportContentFailure(fmt::format(
      "{}: a copy would pass the budget of {} objects in a scene (a spawner that spawns itself?); not copied",
      t && !t->path().empty() ? t->path()
                              : std::string(prefab.original() ? prefab.original()->name() : "a copy"),
      kMaxLiveObjects));
  return false;
}

}  // namespace

Object* instantiate(const Prefab& prefab, Transform* parent) {
  Scene& scene = parent ? parent->object().scene() : Runtime::current().activeScene();
  if (!withinLiveBudget(prefab, scene)) return nullptr;
  // Prefab's constructors set either a template or an original, so the order of these two tests
  // does not change the result.
  if (const TemplateSource* t = prefab.templateSource().get())
    return ready(*t) ? &t->instantiate(scene, parent) : nullptr;
  if (Object* o = prefab.original()) return &cloneObject(*o, scene, parent);
  return nullptr;
}

Object* instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Transform* parent) {
  return instantiate(prefab, parent ? parent->object().scene() : Runtime::current().activeScene(), position,
                     rotation, parent);
}

Object* instantiate(const Prefab& prefab, Scene& scene, const Vec3& position, const Quat& rotation,
                    Transform* parent) {
  // Placed before onCreated runs, so that components see their real position.
  if (!withinLiveBudget(prefab, scene)) return nullptr;
  // Must open before the copy is made and finish after it is placed. cloneObject finishes a batch
  // of its own inside this one, so the early placement depends on the outer batch still holding
  // the callbacks back.
  ObjectBatch batch(scene.engine());
  Object* o = nullptr;
  if (const TemplateSource* t = prefab.templateSource().get())
    o = ready(*t) ? &t->instantiate(scene, parent) : nullptr;
  else if (Object* original = prefab.original())
    o = &cloneObject(*original, scene, parent);
  // Null here means an empty prefab, an original that is gone or a template that failed its check;
  // the batch is finished all the same.
  if (o) o->transform().setPositionAndRotation(position, rotation);
  batch.finish();
  return o;
}

}  // namespace engine
