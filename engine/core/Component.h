#pragma once
// Components: the behaviour attached to objects.
//
// The engine calls a component's hooks on the main thread:
//   onCreated, onEnabled           at once when its object is created (onEnabled only if active)
//   onStarted                      once, before its first frame or physics step
//   onPhysicsStep / onFrame        every physics step / every frame, while active
//   onTriggerEnter/Stay/Exit, onCollisionEnter   after the physics step that caused them
//   onGui                          once per frame in the immediate-mode GUI pass
//   onDrawGizmos                   the editor only: add editor-view drawings to Gizmos::current()
//   onDisabled, onDestroyed        when it stops being active, when it is removed
//   onAppPaused/onAppResumed/onAppQuit
//   onEditorReset                  when the editor adds the component to an object or resets
//                                  it (engine/core/Editor.h); never in a running game
// "Active" means enabled and the object active in the hierarchy; only active components
// get frame, physics and GUI hooks.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace engine {

class Engine;
class Runtime;
class Object;
class Transform;
class Collider;
struct Collision;

class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override = default;

  virtual const TypeInfo& typeInfo() const = 0;

  Object& object() const { return *object_; }
  Transform& transform() const;
  /// The engine of its object: its clocks, input, services, scenes and lookups
  /// (engine/core/Runtime.h).
  Runtime& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// Enabled, on an object active in the hierarchy, and created.
  bool isActive() const { return active_; }
  bool started() const { return started_; }

  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;

  // Timed calls of this component's own named operations (see its type's descriptor).
  /// Calls operation `op` after `delaySeconds` of game time. Unknown names log an error.
  void invoke(std::string_view op, float delaySeconds);
  /// As invoke, then again every `intervalSeconds`.
  void invokeRepeating(std::string_view op, float delaySeconds, float intervalSeconds);
  /// Cancels pending calls of `op` (all of them when empty).
  void cancelInvoke(std::string_view op = {});
  bool isInvoking(std::string_view op) const;

  // Timed routines owned by this component.
  /// Runs the routine at once up to its first wait. An empty name makes it anonymous.
  void startRoutine(Routine routine, std::string name = {});
  void stopRoutine(std::string_view name);
  void stopAllRoutines();
  bool isRunning(std::string_view name) const;

  // Hooks.
  virtual void onCreated() {}
  virtual void onEnabled() {}
  virtual void onStarted() {}
  virtual void onFrame() {}
  virtual void onPhysicsStep() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onGui() {}
  virtual void onDrawGizmos() {}
  virtual void onDisabled() {}
  virtual void onDestroyed() {}
  virtual void onAppPaused() {}
  virtual void onAppResumed() {}
  virtual void onAppQuit() {}
  virtual void onEditorReset() {}

 private:
  friend class Object;
  friend class Engine;
  friend class Registry;
  friend class Scene;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool active_ = false;
  bool created_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool startQueued_ = false;
  int registryIndex_ = -1;
  // Places in the engine's per-type list and per-hook lists (-1 when not in one).
  int typeSlot_ = -1;
  int hookSlots_[3] = {-1, -1, -1};  // frame, physics step, GUI
};

namespace detail {
// Per queried class T, per descriptor id: -1 not known yet, 0 not a T, 1 a T. A descriptor
// stands for one C++ class (unless shared), so one instance answers for all of them.
template <class T>
inline std::vector<signed char> g_isA;

/// As below, with the component's descriptor already at hand (one virtual call for
/// several questions).
template <class T>
bool isA(const Component& c, const TypeInfo& type) {
  if constexpr (std::is_base_of_v<T, Component>) return true;
  if (type.shared()) return dynamic_cast<const T*>(&c) != nullptr;
  auto& known = g_isA<T>;
  const auto id = static_cast<size_t>(type.id());
  if (id >= known.size()) known.resize(static_cast<size_t>(TypeRegistry::typeCount()) + 16, -1);
  signed char& k = known[id];
  if (k < 0) k = dynamic_cast<const T*>(&c) != nullptr ? 1 : 0;
  return k != 0;
}

template <class T>
bool isA(const Component& c) {
  if constexpr (std::is_base_of_v<T, Component>) return true;
  return isA<T>(c, c.typeInfo());
}
}  // namespace detail

/// The component as a T, or null: dynamic_cast's answer, found by the exact type's
/// descriptor id once per type rather than by walking the class hierarchy every time.
template <class T>
T* componentAs(Component* c) {
  if (!c || !detail::isA<T>(*c)) return nullptr;
  if constexpr (std::is_base_of_v<Component, T>)
    return static_cast<T*>(c);
  else
    return dynamic_cast<T*>(c);
}
template <class T>
const T* componentAs(const Component* c) {
  return componentAs<T>(const_cast<Component*>(c));
}

/// References to components ("#id" for the first component of the field's type on that
/// object, or "#id/Type").
template <class T>
struct ValueTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static Value to(const Ref<T>& r) { return Value(Value::ComponentPtr{r.get()}); }
  static bool from(const Value& v, Ref<T>& out, ValueContext& ctx, std::string& err) {
    if (v.isNull()) return out.reset(), true;
    Component* c = ctx.component(v, T::staticType(), err);
    if (!c) return false;
    T* typed = dynamic_cast<T*>(c);
    if (!typed) return err = "the referenced component is not a " + T::staticType().name(), false;
    out = typed;
    return true;
  }
  static const char* name() { return "component reference"; }
};

template <>
struct ValueTraits<Ref<Object>> {
  static Value to(const Ref<Object>& r) { return Value(Value::ObjectPtr{r.get()}); }
  static bool from(const Value& v, Ref<Object>& out, ValueContext& ctx, std::string& err);
  static const char* name() { return "object reference"; }
};

}  // namespace engine
