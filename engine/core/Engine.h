#pragma once
// The runtime: clocks, scenes, the frame loop, the scheduler, input and the engine services
// (physics, navigation, rendering, UI, tweens) plugged into the loop.
//
// One frame, in this order:
//   1. queued input is applied (Input::post), then read (services' onInput);
//   2. zero or more physics steps of the fixed step to catch up with game time: every
//      active component's onPhysicsStep, then services' onPhysicsStep (the physics world
//      steps and delivers contacts), then routines waiting for a physics step;
//   3. every active component's onFrame;
//   4. timed calls and routines whose time has come;
//   5. services' onAdvance (tweens);
//   6. services' onRender, then every active component's onGui, then services' onPresent;
//   7. destroyed objects are removed; a requested scene load happens.
// Components get onStarted before their first frame or physics step.
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

/// An engine module plugged into the frame loop. Every hook runs on the main thread.
class Service {
 public:
  virtual ~Service() = default;
  /// After a scene's objects exist and got onCreated/onEnabled, before any onStarted.
  virtual void onSceneLoaded(Scene&) {}
  /// Before a scene's objects are destroyed.
  virtual void onSceneUnloading(Scene&) {}
  virtual void onInput() {}
  virtual void onPhysicsStep(float /*dt*/) {}
  virtual void onAdvance(float /*dt*/) {}
  virtual void onRender() {}
  /// After the immediate-mode GUI pass, before destroyed objects are removed: what draws
  /// on top of everything (the overlay of UI and GUI) is complete here.
  virtual void onPresent() {}
  virtual void onFrameEnd() {}
  /// An object is about to be removed (after its components' onDestroyed).
  virtual void onObjectRemoved(Object&) {}
  /// The app lost focus or was minimised / came back (after the components heard it).
  virtual void onAppPaused() {}
  virtual void onAppResumed() {}
};

/// Builds a scene from a content path; fills `error` and returns null on failure.
using SceneLoader = std::function<std::unique_ptr<Scene>(const std::string& path, int buildIndex, std::string& error)>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine of this process (the most recently constructed, still alive).
  static Engine& current();
  static bool exists();

  Time& time() { return time_; }
  Input& input() { return input_; }
  Scheduler& scheduler() { return scheduler_; }

  // Services ----------------------------------------------------------------------------
  template <class T, class... A>
  T& addService(A&&... args) {
    auto s = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *s;
    services_.push_back({typeid(T), std::move(s)});
    return ref;
  }
  template <class T>
  T* service() const {
    for (const auto& [type, s] : services_)
      if (type == typeid(T)) return static_cast<T*>(s.get());
    for (const auto& [type, s] : services_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // Content and scenes --------------------------------------------------------------------
  const std::string& contentRoot() const { return contentRoot_; }
  void setContentRoot(std::string root) { contentRoot_ = std::move(root); }
  void setSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
  /// Scene content paths by build index.
  void setBuildList(std::vector<std::string> scenes) { buildList_ = std::move(scenes); }
  const std::vector<std::string>& buildList() const { return buildList_; }

  /// The active scene (an empty one before the first load).
  Scene& activeScene() { return *active_; }
  /// Objects kept across scene loads live here.
  Scene& persistentScene() { return *persistent_; }
  /// Loads at once, replacing the active scene. Returns false (and keeps the old scene)
  /// when the scene cannot be loaded.
  bool loadSceneNow(const std::string& path, int buildIndex, std::string& error);
  bool loadSceneNow(int buildIndex, std::string& error);
  /// Replaces the active scene with one built in code (tests); calls the same hooks.
  void setActiveScene(std::unique_ptr<Scene> scene);
  /// Requests a load at the end of this frame, by build index or by scene name / path.
  void requestSceneLoad(int buildIndex);
  void requestSceneLoad(std::string_view nameOrPath);
  void reloadActiveScene();
  /// Why the last requested load failed (the old scene stays), or why content could not go
  /// on building during play (a budget passed); empty while none has. Runs that need the
  /// content end on it rather than play on.
  const std::string& sceneLoadFailure() const { return loadFailure_; }
  /// Content passed a budget during play: logged once and kept as sceneLoadFailure().
  void reportContentFailure(const std::string& error);
  /// Keeps a root object (and its children) alive across scene loads.
  void keepAcrossLoads(Object& object);
  /// Called after every scene load, once the scene's objects are created and enabled.
  int addSceneLoadedListener(std::function<void(Scene&)> fn);
  void removeSceneLoadedListener(int id);

  // Objects ---------------------------------------------------------------------------------
  /// Destroys at the end of this frame, or after `delay` seconds of game time.
  void destroy(Object& object, float delay = 0);
  void destroy(Component& component);
  void destroyImmediate(Object& object);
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
        return static_cast<const Component*>(a)->registryIndex_ < static_cast<const Component*>(b)->registryIndex_;
      });
  }
  /// Every live component in creation order (null slots are removed ones).
  const std::vector<Component*>& components() const { return components_; }

  // The frame -------------------------------------------------------------------------------
  /// Runs one frame that advances real time by `realDelta` seconds and game time by that
  /// times the time scale.
  void frame(double realDelta);
  /// The app lost focus or was minimised: game time stops (time scale 0) until
  /// appResumed() gives back the time scale it had, unless something set another meanwhile.
  /// Components and services hear it; a second call before the resume changes nothing.
  void appPaused();
  void appResumed();
  void appQuit();
  /// Calls `fn` after every physics step and after every frame (the runner's watches).
  int addStepObserver(std::function<void()> fn);
  void removeStepObserver(int id);
  /// Storage flushes on pause, quit and scene load go through this (the store by default).
  void setFlushHandler(std::function<void()> fn) { flush_ = std::move(fn); }

 private:
  friend class Object;
  friend class Scene;
  friend class Component;
  friend class ObjectBatch;

  void addTagged(Object& o);
  void untag(Object& o);
  /// The scan findWithTag / findAllWithTag stand for, over one scene.
  template <class F>
  static void scanTagged(const Scene& scene, std::string_view tag, F&& fn) {
    for (const auto& o : scene.objects())
      if (o->activeInHierarchy() && !o->isDestroying() && o->tag() == tag && !fn(o.get())) return;
  }
  void registerComponent(Component& c);
  void unregisterComponent(Component& c);
  void refreshActive(Component& c);
  void objectCreated(Object& o);
  void finishBatch();
  void runPendingStarts();
  void physicsStep();
  void removeDestroyed();
  /// destroyImmediate without closing the scene's list up (the caller does, once).
  void removeObject(Object& object);
  /// Takes a removed object (its hooks run, its handles expired, out of every list) to
  /// delete later: freeing the memory of a whole level's worth of removed objects at once
  /// would make one frame long, so removeDestroyed deletes the oldest few each frame.
  void retire(std::unique_ptr<Object> removed);
  void deleteRetired(size_t most);
  /// A removed object from the free list of `key`, or null.
  std::unique_ptr<Object> takePooled(const void* key);
  static constexpr size_t kRetiredDeletedPerFrame = 64;
  void performSceneLoad();
  void unloadActive();
  void notifyObservers();
  void dispatch(void (Component::*hook)());
  // The per-hook lists, by the hook's ComponentHook bit.
  enum HookList { kFrameList, kPhysicsStepList, kGuiList, kHookLists };
  static_assert(kHookFrame == 1u << kFrameList && kHookPhysicsStep == 1u << kPhysicsStepList &&
                kHookGui == 1u << kGuiList);
  void dispatch(int hookList, void (Component::*hook)());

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

  Time time_;
  Input input_;
  Scheduler scheduler_;
  std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> services_;
  // Objects by tag, each list in creation (uid) order, which is the order of the active
  // scene's objects. Declared before the scenes, whose objects leave it as they go.
  std::map<std::string, std::vector<Object*>, std::less<>> tagged_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::string contentRoot_;
  SceneLoader sceneLoader_;
  std::vector<std::string> buildList_;
  std::vector<Component*> components_;
  std::vector<std::unique_ptr<Object>> retired_;  // deleted from retiredHead_ on
  // Removed template copies by pool key, kept whole (components, their buffers and service
  // records) for reuse; objects removed while a scene unloads are not kept.
  struct Pool {
    std::vector<std::unique_ptr<Object>> free;
    size_t copies = 0;  // made with the key: the list has room for all of them
  };
  std::unordered_map<const void*, Pool> pools_;
  bool unloading_ = false;
  size_t retiredHead_ = 0;
  size_t nullSlots_ = 0;
  std::vector<ComponentList> byType_;  // by TypeInfo::id()
  ComponentList hookLists_[kHookLists];  // those that override the hook
  std::vector<Ref<Component>> pendingStart_;
  int batchDepth_ = 0;
  bool loadingScene_ = false;
  std::vector<Ref<Object>> batchObjects_;
  std::vector<std::vector<Ref<Object>>> spareBatchLists_;  // emptied lists kept for their room
  struct DelayedDestroy {
    Ref<Object> object;
    double due;
  };
  std::vector<DelayedDestroy> delayedDestroy_;
  bool destroyPending_ = false;
  struct LoadRequest {
    bool pending = false;
    int index = -1;
    std::string path;
  } loadRequest_;
  std::string loadFailure_;
  std::vector<std::pair<int, std::function<void(Scene&)>>> sceneLoadedListeners_;
  std::vector<std::pair<int, std::function<void()>>> stepObservers_;
  int nextListenerId_ = 1;
  std::function<void()> flush_;
  bool appPaused_ = false;
  float scaleBeforePause_ = 1;
  std::uint64_t nextUid_ = 1;
  Engine* previous_ = nullptr;
};

/// The current engine.
inline Engine& runtime() { return Engine::current(); }

}  // namespace engine
