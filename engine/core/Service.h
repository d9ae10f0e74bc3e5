#pragma once
// Engine services: the modules plugged into the frame loop (physics, navigation, rendering,
// UI, tweens, audio). A service's header needs only this one; what it asks of its engine is
// engine/core/Runtime.h, and what runs the loop is engine/core/Engine.h.

namespace engine {

class Runtime;
class Object;
class Scene;

/// An engine module plugged into the frame loop. Every hook runs on the main thread.
class Service {
 public:
  virtual ~Service() = default;
  /// After a scene's objects exist and got onCreated/onEnabled, before any onStarted.
  virtual void onSceneLoaded(Scene&) {}
  /// Before a scene's objects are destroyed.
  virtual void onSceneUnloading(Scene&) {}
  /// The engine is being destroyed: before any component is disabled and any object goes.
  /// What a service keeps per object can be let go of at once here, instead of one object
  /// at a time as each leaves.
  virtual void onEngineClosing() {}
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

  /// The engine it was added to (set by Runtime::addService, before any hook runs).
  Runtime& engine() const { return *engine_; }

 private:
  friend class Runtime;
  Runtime* engine_ = nullptr;
};

}  // namespace engine
