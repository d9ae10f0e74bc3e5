#pragma once
// Scene objects: a name, a tag, a layer, an own active flag, a Transform and an ordered list
// of components. Objects are owned by their scene; keep `Ref<Object>` handles to them.
//
// An object is active in the hierarchy when it and all its parents are active. Changing
// that calls onEnabled/onDisabled on the affected components (parents first) and stops
// the routines of the objects that became inactive.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class Object final : public Tracked {
 public:
  ~Object() override;

  const std::string& name() const { return name_; }
  // Written into the name's and tag's own room.
  void setName(std::string_view name) { name_.assign(name.data(), name.size()); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string_view tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer & 31; }

  /// Objects a tool made and owns (a scatter copy): the editor shows them but edits none
  /// of their fields. Saved with the scene as "locked".
  bool editorLocked() const { return editorLocked_; }
  void setEditorLocked(bool locked) { editorLocked_ = locked; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }
  /// The engine whose scene made it: the same for the object's whole life
  /// (engine/core/Runtime.h).
  class Runtime& engine() const {
    return *engine_;
  }
  /// Its engine's registry and look-ups (engine/core/Registry.h), for code that only
  /// looks things up: `object().registry().findWithTag("Player")`.
  class Registry& registry() const;
  /// Unique within the process run; reported in traces.
  std::uint64_t uid() const { return uid_; }
  /// True once destruction was requested (the object is removed at frame end).
  bool isDestroying() const { return destroying_; }

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  /// Adds a component made from a descriptor (with its defaults).
  Component& addComponent(const TypeInfo& type);
  /// Room for `count` components in all (a builder that knows how many it will add).
  void reserveComponents(size_t count) { components_.reserve(count); }

  // Reuse of removed template copies (engine/content builds them; Scene::reuseObject).
  /// Objects with a key go to the engine's free list of that key when they are removed
  /// during play (not when their scene unloads), for a later copy of the same template
  /// part to take. Null (the default) frees them as usual.
  void setPoolKey(const void* key) { poolKey_ = key; }
  const void* poolKey() const { return poolKey_; }
  /// On an object Scene::reuseObject gave back: registers its `index`-th component (made
  /// fresh already) as addComponent registers a new one, and returns it. Components are
  /// registered in their order, as a new object's are added.
  Component& reattachComponent(size_t index);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = componentAs<T>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  Component* getComponent(const TypeInfo& type) const;
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = componentAs<T>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  /// Depth-first, this object first.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* c : transform_->children())
      if (T* t = c->object().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
      if (T* c = t->object().getComponent<T>()) return c;
    return nullptr;
  }

 private:
  friend class Scene;
  friend class Engine;
  friend class Registry;
  friend class Component;
  friend class Transform;
  Object() = default;
  void attach(std::unique_ptr<Component> c);
  void registerAttached(Component& c);
  /// A removed object made fresh for reuse: the state a new one has, new handles, every
  /// component made anew in its storage (none registered yet). False when a component's
  /// type cannot be made anew.
  bool renew();
  void refreshHierarchyActive(bool parentActive);
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (Transform* c : transform_->children()) c->object().collectInChildren(out, includeInactive);
  }

  std::string name_ = "GameObject";
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  bool removed_ = false;  // taken out of the game; deleted when its scene closes up its list
  bool persistent_ = false;
  bool editorLocked_ = false;
  bool initialized_ = false;  // false while its creation batch is open
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  class Runtime* engine_ = nullptr;
  class Registry* taggedIn_ = nullptr;  // the registry whose tag lists hold it
  std::uint64_t uid_ = 0;
  const void* poolKey_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
  return object_->getComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent() const {
  return object_->getComponentInParent<T>();
}

}  // namespace engine
