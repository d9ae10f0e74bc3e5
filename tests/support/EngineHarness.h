#pragma once
// A headless engine for tests, made and run without including the engine's header: tests
// that only build scenes, add services, step frames and load scenes include this one, so
// changing the frame loop's header does not rebuild them. The harness owns a real engine
// (the most recently made one is Engine::current(), as with any engine) and every call is
// the engine's own; tests of the engine itself (its frame order, scene switching, two
// engines) include engine/core/Engine.h instead.
//
// A harness stands for its engine wherever an engine or a runtime is asked for
// (`installPhysics(e)`, `e.addService<UiSystem>(e)`), through the conversions below.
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
class Engine;
}  // namespace engine

namespace testing_support {

class EngineHarness {
 public:
  EngineHarness();
  ~EngineHarness();
  EngineHarness(const EngineHarness&) = delete;
  EngineHarness& operator=(const EngineHarness&) = delete;

  /// The engine, for calls that take one (its type stays incomplete here), or its runtime.
  operator engine::Engine&() { return *engine_; }
  operator engine::Runtime&() { return *runtime_; }

  // What the runtime offers, asked of the harness.
  engine::Time& time() { return runtime_->time(); }
  engine::Input& input() { return runtime_->input(); }
  engine::Scheduler& scheduler() { return runtime_->scheduler(); }
  engine::Registry& registry() { return runtime_->registry(); }
  engine::Scene& activeScene() { return runtime_->activeScene(); }
  engine::Scene& persistentScene() { return runtime_->persistentScene(); }
  template <class T, class... A>
  T& addService(A&&... args) {
    return runtime_->addService<T>(std::forward<A>(args)...);
  }
  template <class T>
  T* service() const {
    return runtime_->service<T>();
  }
  engine::Object* find(std::string_view name) const { return runtime_->find(name); }
  engine::Object* findWithTag(std::string_view tag) const { return runtime_->findWithTag(tag); }
  std::vector<engine::Object*> findAllWithTag(std::string_view tag) const {
    return runtime_->findAllWithTag(tag);
  }
  const std::vector<engine::Component*>& components() const { return runtime_->components(); }
  template <class T>
  T* findFirstActive() const {
    return runtime_->findFirstActive<T>();
  }
  template <class T>
  std::vector<T*> findAllActive() const {
    return runtime_->findAllActive<T>();
  }
  void destroy(engine::Object& object, float delay = 0) { runtime_->destroy(object, delay); }
  void destroyImmediate(engine::Object& object) { runtime_->destroyImmediate(object); }
  int addSceneLoadedListener(std::function<void(engine::Scene&)> fn) {
    return runtime_->addSceneLoadedListener(std::move(fn));
  }
  void requestSceneLoad(int buildIndex) { runtime_->requestSceneLoad(buildIndex); }
  void requestSceneLoad(std::string_view nameOrPath) { runtime_->requestSceneLoad(nameOrPath); }
  void reloadActiveScene() { runtime_->reloadActiveScene(); }

  // What only an engine does: content, scene loads, the frame and the app's life.
  void setContentRoot(std::string root);
  /// Builds the scenes of content paths, as Engine::setSceneLoader; it is handed the
  /// engine's runtime, which a scene is made for.
  using SceneLoader = std::function<std::unique_ptr<engine::Scene>(
      engine::Runtime& engine, const std::string& path, int buildIndex, std::string& error)>;
  void setSceneLoader(SceneLoader loader);
  /// Loads at once, as Engine::loadSceneNow (false, the old scene kept, on failure).
  bool loadSceneNow(const std::string& path, int buildIndex, std::string& error);
  bool loadSceneNow(int buildIndex, std::string& error);
  /// Replaces the active scene with one built in code.
  void setActiveScene(std::unique_ptr<engine::Scene> scene);
  const std::string& sceneLoadFailure() const;
  /// One frame of `realDelta` seconds.
  void frame(double realDelta);
  /// `n` frames of one fixed physics step each.
  void steps(int n);
  void appPaused();
  void appResumed();
  /// Storage flushes on pause, quit and scene load go through this (the store by default).
  void setFlushHandler(std::function<void()> fn);

 private:
  std::unique_ptr<engine::Engine> engine_;
  engine::Runtime* runtime_;
};

}  // namespace testing_support
