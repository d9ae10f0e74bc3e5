#pragma once
// What an engine is to the code that runs in it: the clocks, input, the scheduler, the
// services, the registry's look-ups, the removal of objects and the requests to switch
// scenes. Components and services reach it through their object (`Component::engine()`,
// `Object::engine()`) or as a service (`Service::engine()`), and include this header.
//
// `Engine` (engine/core/Engine.h) is the only runtime there is: it adds making and running
// the frame loop, loading scenes and the app's pause and quit, which only the app edge
// (the program, its commands, tests and benchmarks that make an engine) needs. So touching
// the frame loop rebuilds the app edge, not every component.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Registry.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Service.h"
#include "engine/core/Time.h"

namespace engine {

class Component;
class Object;
class Scene;

class Runtime {
 public:
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// The runtime of the engine of this process (Engine::current()): for what has no object
  /// to ask (process-wide helpers, asset paths).
  static Runtime& current();
  static bool exists();

  Time& time() { return time_; }
  Input& input() { return input_; }
  Scheduler& scheduler() { return scheduler_; }

  // Services ----------------------------------------------------------------------------
  /// Adds a service made from `args`; its hooks run in the order services were added.
  template <class T, class... A>
  T& addService(A&&... args) {
    auto s = std::make_unique<T>(std::forward<A>(args)...);
    static_cast<Service&>(*s).engine_ = this;
    T& ref = *s;
    services_.push_back({typeid(T), std::move(s)});
    return ref;
  }
  /// The first service of exactly type T, else the first that is a T, else null.
  template <class T>
  T* service() const {
    for (const auto& [type, s] : services_)
      if (type == typeid(T)) return static_cast<T*>(s.get());
    for (const auto& [type, s] : services_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // Scenes ------------------------------------------------------------------------------
  /// The folder content paths are relative to.
  const std::string& contentRoot() const { return contentRoot_; }
  /// The active scene (an empty one before the first load).
  Scene& activeScene() { return *active_; }
  /// Objects kept across scene loads live here.
  Scene& persistentScene() { return *persistent_; }
  /// Requests a load at the end of this frame, by build index or by scene name / path.
  virtual void requestSceneLoad(int buildIndex) = 0;
  virtual void requestSceneLoad(std::string_view nameOrPath) = 0;
  virtual void reloadActiveScene() = 0;
  /// Content passed a budget during play: logged once and kept as the engine's
  /// sceneLoadFailure(), on which runs that need the content end.
  virtual void reportContentFailure(const std::string& error) = 0;
  /// Keeps a root object (and its children) alive across scene loads.
  virtual void keepAcrossLoads(Object& object) = 0;
  /// Called after every scene load, once the scene's objects are created and enabled.
  virtual int addSceneLoadedListener(std::function<void(Scene&)> fn) = 0;
  virtual void removeSceneLoadedListener(int id) = 0;

  // Objects -----------------------------------------------------------------------------
  /// Destroys at the end of this frame, or after `delay` seconds of game time.
  virtual void destroy(Object& object, float delay = 0) = 0;
  virtual void destroy(Component& component) = 0;
  /// Removes the object and its children now, with their hooks.
  virtual void destroyImmediate(Object& object) = 0;

  /// What lives in this engine, and the look-ups (engine/core/Registry.h).
  Registry& registry() { return registry_; }
  const Registry& registry() const { return registry_; }
  /// The registry's look-ups, asked of the runtime.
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

 protected:
  ~Runtime();

 private:
  // Only an engine is a runtime (engine/core/Engine.h), so what holds a runtime holds an
  // engine.
  friend class Engine;
  Runtime();

  Time time_;
  Input input_;
  Scheduler scheduler_;
  std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> services_;
  // Declared before the scenes, whose objects leave it as they go.
  Registry registry_{active_, persistent_};
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::string contentRoot_;
};

}  // namespace engine
