#pragma once
// Weak handles to engine-owned things (objects, components).
//
// The engine owns every object and component; game code keeps `Ref<T>` handles that
// report null once their target has been removed. A handle never extends a lifetime.
//
// Liveness is a slot in one process-wide table of generation counters: each live target
// holds a slot, a handle remembers the slot and its generation, and the generation moves
// on when the target dies. A dead handle stays dead even when its target's memory is
// reused for another object (a pooled template copy renews its handles), and neither
// making nor ending a target allocates once the table has grown to the most targets alive
// at one time. Targets are made, ended and read on the main thread only.
#include <cstddef>  // std::nullptr_t
#include <cstdint>

#include "engine/core/BlockPool.h"

namespace engine {

namespace detail {
// The table lives in plain storage that is set up by the first target and never freed, so
// that targets made or ended by static constructors and destructors find it.
struct LifeTable {
  std::uint32_t* generations;  // of the target holding each slot; slot 0 is never held
  std::uint32_t* freeSlots;    // room for every slot, so that freeing one never allocates
  std::uint32_t size, freeCount, capacity;
};
inline LifeTable g_life{};
std::uint32_t acquireLifeSlot();
void releaseLifeSlot(std::uint32_t slot);
}  // namespace detail

/// What a handle remembers of its target's life: dead once the target is removed.
struct LifeToken {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
  bool expired() const { return slot == 0 || detail::g_life.generations[slot] != generation; }
};

/// Base of everything a `Ref` can point to: carries the liveness token. Targets live in
/// the engine's block pool (engine/core/BlockPool.h).
class Tracked : public blocks::InBlocks {
 public:
  Tracked() : slot_(detail::acquireLifeSlot()) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() { expireHandles(); }

  LifeToken lifeToken() const {
    return slot_ ? LifeToken{slot_, detail::g_life.generations[slot_]} : LifeToken{};
  }

 protected:
  /// Ends the liveness token early: handles report null from now on.
  void expireHandles() {
    if (slot_ == 0) return;
    detail::releaseLifeSlot(slot_);
    slot_ = 0;
  }
  /// A new token for a target whose handles were expired and that lives again (reused
  /// storage): handles taken before stay dead.
  void renewHandles() {
    expireHandles();
    slot_ = detail::acquireLifeSlot();
  }

 private:
  std::uint32_t slot_;
};

/// A weak handle: `get()` is the target while it exists, null afterwards.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) life_ = static_cast<const Tracked*>(target)->lifeToken();
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  /// True when the handle was never set (as opposed to set and now gone).
  bool empty() const { return ptr_ == nullptr; }
  void reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  LifeToken life_;
};

}  // namespace engine
