#pragma once
// Base of the components that one scene holds at most one of, found through `Instance()`.
//
// - `Instance(registry)` returns the first active T of that engine's registry (its scenes),
//   or null. The result is cached: while the cached T still exists (in that engine) it is
//   returned as it is (even if it has been switched off since); once it is gone, or while
//   there is none, every call searches again.
// - It never creates a T and never reports a missing one.
// - The lookup runs under a lock of its own per T, so callers on other threads are safe;
//   an error thrown by the search leaves the lock and reaches the caller.
// The type argument is the type looked up, not necessarily the deriving class: a component
// may derive from `Singleton<Other>` without ever being returned by it.
#include <mutex>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace game {

template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instance(const engine::Registry& registry) {
    std::lock_guard<std::mutex> hold(_lock);
    T* cached = _instance.get();
    if (!cached || &cached->object().registry() != &registry) _instance = registry.findFirstActive<T>();
    return _instance.get();
  }

 private:
  static inline std::mutex _lock;
  static inline engine::Ref<T> _instance;
};

}  // namespace game
