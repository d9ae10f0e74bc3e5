#pragma once
// Weak handles to engine-owned things (objects, components).
//
// The engine owns every object and component; game code keeps `Ref<T>` handles that
// report null once their target has been removed. A handle never extends a lifetime.
#include <memory>

namespace engine {

/// Base of everything a `Ref` can point to: carries the liveness token.
class Tracked {
 public:
  Tracked() = default;
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() = default;

  std::weak_ptr<const void> lifeToken() const { return life_; }

 protected:
  /// Ends the liveness token early: handles report null from now on.
  void expireHandles() { life_.reset(); }

 private:
  std::shared_ptr<const char> life_ = std::make_shared<const char>('\0');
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
  std::weak_ptr<const void> life_;
};

}  // namespace engine
