#pragma once
// The engine: clocks, scenes, the frame loop, the scheduler, input and the engine services
// (physics, navigation, rendering, UI, tweens) plugged into the loop. What its objects and
// services may ask of it is its runtime (engine/core/Runtime.h), which is what they include;
// this header is for what makes an engine and runs it (the program and its commands, the
// editor, tests, benchmarks) and for the engine's own parts. What lives in it (the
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
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

/// Builds a scene of `engine` from a content path; fills `error` and returns null on failure.
using SceneLoader = std::function<std::unique_ptr<Scene>(Engine& engine, const std::string& path,
                                                         int buildIndex, std::string& error)>;

class Engine final : public Runtime {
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
  /// The engine a runtime is (every runtime is an engine's), for the engine's own parts.
  static Engine& of(Runtime& runtime) { return static_cast<Engine&>(runtime); }

  // Content and scenes --------------------------------------------------------------------
  void setContentRoot(std::string root) { contentRoot_ = std::move(root); }
  void setSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
  /// Scene content paths by build index.
  void setBuildList(std::vector<std::string> scenes) { buildList_ = std::move(scenes); }
  const std::vector<std::string>& buildList() const { return buildList_; }

  /// Loads at once, replacing the active scene. Returns false (and keeps the old scene)
  /// when the scene cannot be loaded.
  bool loadSceneNow(const std::string& path, int buildIndex, std::string& error);
  bool loadSceneNow(int buildIndex, std::string& error);
  /// Replaces the active scene with one built in code (tests); calls the same hooks.
  void setActiveScene(std::unique_ptr<Scene> scene);
  void requestSceneLoad(int buildIndex) override;
  void requestSceneLoad(std::string_view nameOrPath) override;
  void reloadActiveScene() override;
  /// Why the last requested load failed (the old scene stays), or why content could not go
  /// on building during play (a budget passed); empty while none has. Runs that need the
  /// content end on it rather than play on.
  const std::string& sceneLoadFailure() const { return loadFailure_; }
  void reportContentFailure(const std::string& error) override;
  void keepAcrossLoads(Object& object) override;
  int addSceneLoadedListener(std::function<void(Scene&)> fn) override;
  void removeSceneLoadedListener(int id) override;

  // Objects ---------------------------------------------------------------------------------
  void destroy(Object& object, float delay = 0) override;
  void destroy(Component& component) override;
  void destroyImmediate(Object& object) override;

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

  // The clocks, input, scheduler, services, registry, scenes and content root are the
  // runtime's, declared before these.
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
