#pragma once
// What one engine knows of the objects and components that live in it, and the look-ups
// that read it. Code that only looks things up includes this header, not the engine's.
//
// - Components in creation order (a removed one leaves a null slot, closed up later), per
//   component descriptor (`TypeInfo::id()`) and per frame hook (frame, physics step, GUI:
//   the components whose type overrides it).
// - Objects by tag (other than "Untagged"), each list in creation order.
// - The free lists of removed template copies by pool key, kept whole for reuse, and the
//   removed objects waiting to be deleted, the oldest few each frame.
//
// The engine fills it as objects and components come and go; `findFirstActive<T>` and
// `findAllActive<T>` visit only the lists of the types that are a T, and the tag look-ups
// give the answers of a scan of every object.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Object;
class Scene;

class Registry {
 public:
  /// The registry of an engine whose active and persistent scenes those are (they are
  /// replaced as scenes load; the registry follows).
  Registry(const std::unique_ptr<Scene>& active, const std::unique_ptr<Scene>& persistent);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  /// First active object with that name (active scene, then persistent objects).
  Object* find(std::string_view name) const;
  /// The same by tag. Tagged objects are kept in per-tag lists, so the active scene's part
  /// of the answer costs the objects of that tag, not every object.
  Object* findWithTag(std::string_view tag) const;
  std::vector<Object*> findAllWithTag(std::string_view tag) const;
  /// The tag objects have until they are given one; not listed per tag.
  static constexpr std::string_view kUntagged = "Untagged";
  /// First active component of type T, in creation order.
  template <class T>
  T* findFirstActive() const {
    T* best = nullptr;
    forEachListOf<T>([&](const ComponentList& list) {
      for (Component* c : list.items)
        if (T* t = c && c->isActive() ? componentAs<T>(c) : nullptr) {
          if (!best || c->registryIndex_ < static_cast<const Component*>(best)->registryIndex_) best = t;
          return;
        }
    });
    return best;
  }
  /// Every active component of type T, in creation order.
  template <class T>
  std::vector<T*> findAllActive() const {
    std::vector<T*> out;
    findAllActive(out);
    return out;
  }
  /// As above, into `out` (cleared first), so that a caller can keep its storage.
  template <class T>
  void findAllActive(std::vector<T*>& out) const {
    out.clear();
    int lists = 0;
    forEachListOf<T>([&](const ComponentList& list) {
      ++lists;
      for (Component* c : list.items)
        if (T* t = c && c->isActive() ? componentAs<T>(c) : nullptr) out.push_back(t);
    });
    if (lists > 1)
      std::sort(out.begin(), out.end(), [](const T* a, const T* b) {
        return static_cast<const Component*>(a)->registryIndex_ <
               static_cast<const Component*>(b)->registryIndex_;
      });
  }
  /// Every live component in creation order (null slots are removed ones).
  const std::vector<Component*>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Object;
  friend class Scene;

  void registerComponent(Component& c);
  void unregisterComponent(Component& c);
  void addTagged(Object& o);
  void untag(Object& o);
  /// Takes a removed object (its hooks run, its handles expired, out of every list): onto
  /// its pool key's free list during play, else to delete later, since freeing the memory of
  /// a whole level's worth of removed objects at once would make one frame long.
  void retire(std::unique_ptr<Object> removed);
  void deleteRetired(size_t most);
  /// A removed object from the free list of `key`, or null.
  std::unique_ptr<Object> takePooled(const void* key);
  /// A new object was given the pool key `key`: its free list makes room for it now.
  void notePoolCopy(const void* key);
  /// Closes up the lists' null slots where they are many, and deletes the oldest retired
  /// objects (once a frame).
  void closeUp();
  static constexpr size_t kRetiredDeletedPerFrame = 64;

  // The per-hook lists, by the hook's ComponentHook bit.
  enum HookList { kFrameList, kPhysicsStepList, kGuiList, kHookLists };
  static_assert(kHookFrame == 1u << kFrameList && kHookPhysicsStep == 1u << kPhysicsStepList &&
                kHookGui == 1u << kGuiList);

  /// Components in creation order; a removal leaves a null slot (so that a loop by index
  /// survives what the loop's calls remove), closed up later in one pass.
  struct ComponentList {
    std::vector<Component*> items;
    size_t nulls = 0;
  };
  static void listAdd(ComponentList& list, Component& c, int& slot);
  static void listRemove(ComponentList& list, int& slot);
  /// Closes the null slots up when they are many; `reindex(c, i)` stores each new place.
  template <class F>
  static void listCompact(ComponentList& list, F&& reindex) {
    if (list.nulls <= 64 || list.nulls * 4 <= list.items.size()) return;
    list.items.erase(std::remove(list.items.begin(), list.items.end(), nullptr), list.items.end());
    for (size_t i = 0; i < list.items.size(); ++i) reindex(*list.items[i], static_cast<int>(i));
    list.nulls = 0;
  }
  /// Calls `fn` with the per-type list of every type of live components that is a T.
  template <class T, class F>
  void forEachListOf(F&& fn) const {
    // A list's index is its descriptor's id: once isA has answered for it, the answer
    // stands without looking for a live sample (shared descriptors are never answered).
    const auto& known = detail::g_isA<T>;
    for (size_t id = 0; id < byType_.size(); ++id) {
      const ComponentList& list = byType_[id];
      if (list.items.size() == list.nulls) continue;
      if (id < known.size() && known[id] >= 0) {
        if (known[id]) fn(list);
        continue;
      }
      Component* sample = nullptr;
      for (Component* c : list.items)
        if ((sample = c)) break;
      if (sample->typeInfo().shared() || detail::isA<T>(*sample)) fn(list);
    }
  }

  const std::unique_ptr<Scene>& active_;
  const std::unique_ptr<Scene>& persistent_;
  // Objects by tag, each list in creation (uid) order, which is the order of the active
  // scene's objects.
  std::map<std::string, std::vector<Object*>, std::less<>> tagged_;
  std::vector<Component*> components_;
  size_t nullSlots_ = 0;
  std::vector<ComponentList> byType_;             // by TypeInfo::id()
  ComponentList hookLists_[kHookLists];           // those that override the hook
  std::vector<std::unique_ptr<Object>> retired_;  // deleted from retiredHead_ on
  size_t retiredHead_ = 0;
  // Removed template copies by pool key, kept whole (components, their buffers and service
  // records) for reuse; objects removed while a scene unloads are not kept.
  struct Pool {
    std::vector<std::unique_ptr<Object>> free;
    size_t copies = 0;  // made with the key: the list has room for all of them
  };
  std::unordered_map<const void*, Pool> pools_;
  bool unloading_ = false;
};

}  // namespace engine
