#pragma once
// The runtime: clocks, scenes, the frame loop, the scheduler, input and the engine services
// (physics, navigation, rendering, UI, tweens) plugged into the loop. What lives in it (the
// component lists, tags, template pools, removed objects) and the look-ups are its registry
// (engine/core/Registry.h); code that only looks things up includes that header.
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
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Service.h"
#include "engine/core/Time.h"

namespace engine {

/// Builds a scene of `engine` from a content path; fills `error` and returns null on failure.
using SceneLoader = std::function<std::unique_ptr<Scene>(Engine& engine, const std::string& path,
                                                         int buildIndex, std::string& error)>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine of this process (the most recently constructed, still alive). For the app
  /// edge and what has no object to ask (start-up, template checks, process-wide helpers):
  /// components reach theirs through their object, services through engine().
  static Engine& current();
  static bool exists();

  Time& time() { return time_; }
  Input& input() { return input_; }
  Scheduler& scheduler() { return scheduler_; }

  // Services ----------------------------------------------------------------------------
  template <class T, class... A>
  T& addService(A&&... args) {
    auto s = std::make_unique<T>(std::forward<A>(args)...);
    static_cast<Service&>(*s).engine_ = this;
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
  /// What lives in this engine, and the look-ups (engine/core/Registry.h).
  Registry& registry() { return registry_; }
  const Registry& registry() const { return registry_; }
  /// The registry's look-ups, asked of the engine.
  Object* find(std::string_view name) const { return registry_.find(name); }
  Object* findWithTag(std::string_view tag) const { return registry_.findWithTag(tag); }
  std::vector<Object*> findAllWithTag(std::string_view tag) const { return registry_.findAllWithTag(tag); }
  static constexpr std::string_view kUntagged = Registry::kUntagged;
  template <class T>
  T* findFirstActive() const {
    return registry_.findFirstActive<T>();
  }
  template <class T>
  std::vector<T*> findAllActive() const {
    return registry_.findAllActive<T>();
  }
  template <class T>
  void findAllActive(std::vector<T*>& out) const {
    registry_.findAllActive(out);
  }
  const std::vector<Component*>& components() const { return registry_.components(); }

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

  void refreshActive(Component& c);
  void objectCreated(Object& o);
  void finishBatch();
  void runPendingStarts();
  void physicsStep();
  void removeDestroyed();
  /// destroyImmediate without closing the scene's list up (the caller does, once).
  void removeObject(Object& object);
  void performSceneLoad();
  void unloadActive();
  void notifyObservers();
  void dispatch(void (Component::*hook)());
  void dispatch(int hookList, void (Component::*hook)());

  Time time_;
  Input input_;
  Scheduler scheduler_;
  std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> services_;
  // Declared before the scenes, whose objects leave it as they go.
  Registry registry_{active_, persistent_};
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::string contentRoot_;
  SceneLoader sceneLoader_;
  std::vector<std::string> buildList_;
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

}  // namespace engine
