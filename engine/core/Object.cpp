/*
 * Attaches components to their object and carries active state down the transform tree. A
 * component is owned first, then registered, and gets onCreated() and a refresh here only if the
 * object is already initialized. setActive() works out the parent's state and hands over to
 * refreshHierarchyActive(), which recurses through the children.
 */
#include "engine/core/Object.h"

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"

namespace engine {

Registry& Object::registry() const { return engine_->registry(); }

Object::~Object() {
  if (taggedIn_) taggedIn_->untag(*this);
}

void Object::setTag(std::string_view tag) {
  if (tag == tag_) return;
  // untag() gets only the object, so it runs while tag_ still names the old tag.
  if (taggedIn_) taggedIn_->untag(*this);
  tag_.assign(tag.data(), tag.size());
  if (tag_ != Engine::kUntagged) engine_->registry().addTagged(*this);
}

void Object::attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.object_ = this;
  components_.push_back(std::move(c));
  // The Transform has to come first: until one is attached, whatever arrives returns here
  // unregistered.
  if (!transform_) {
    transform_ = dynamic_cast<Transform*>(&ref);
    return;
  }
  registerAttached(ref);
}

Component& Object::reattachComponent(size_t index) {
  Component& ref = *components_[index];
  ref.object_ = this;
  registerAttached(ref);
  return ref;
}

bool Object::renew() {
  // A type that cannot be remade stops the loop with earlier components already remade, so after
  // false the object is not fit for reuse.
  for (const auto& c : components_)
    if (!c->typeInfo().renew(*c)) return false;
  for (const auto& c : components_) c->object_ = this;
  renewHandles();
  name_ = "GameObject";
  tag_ = Engine::kUntagged;
  layer_ = 0;
  activeSelf_ = activeInHierarchy_ = true;
  destroying_ = removed_ = persistent_ = editorLocked_ = false;
  return true;
}

void Object::registerAttached(Component& ref) {
  Engine& e = Engine::of(*engine_);
  e.registry().registerComponent(ref);
  if (initialized_) {
    ref.created_ = true;
    ref.onCreated();
    e.refreshActive(ref);
  }
}

Component& Object::addComponent(const TypeInfo& type) {
  auto c = type.create();
  Component& ref = *c;
  attach(std::move(c));
  return ref;
}

Component* Object::getComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (!c->destroyed_ && c->typeInfo().isA(type)) return c.get();
  return nullptr;
}

void Object::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (initialized_ && trace::enabled())
    trace::emit("active", {{"uid", static_cast<std::int64_t>(uid_)}, {"name", name_}, {"value", active}});
  // A root counts its parent as active. Under an inactive parent, setActive(true) sets activeSelf_
  // but activeInHierarchy_ stays false, so no component is refreshed.
  const Transform* p = transform_->parent();
  refreshHierarchyActive(p ? p->object().activeInHierarchy() : true);
}

void Object::refreshHierarchyActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    if (initialized_) {
      Engine& e = Engine::of(*engine_);
      // Indices, unlike iterators, stay valid if a callback adds a component and the vector
      // reallocates.
      for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (&c == transform_) continue;
        if (!now) e.scheduler().stopAllRoutines(c);
        e.refreshActive(c);
      }
    }
  }
  // Children follow even when this object's own state did not change: a re-parented
  // subtree must take its new parent's state.
  for (size_t i = 0; i < transform_->children().size(); ++i)
    transform_->children()[i]->object().refreshHierarchyActive(activeInHierarchy_);
}

}  // namespace engine
