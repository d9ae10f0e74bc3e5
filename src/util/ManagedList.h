#pragma once
// An ageing list: entries that were asked for recently. Re-adding an entry refreshes it
// instead of duplicating it; each ageing pass drops (at most) one entry that was not
// re-added for more than MAX_LIFE passes, and every empty reference.
//
// `T` is the handle type the list holds and compares by identity (the address it points
// to): a raw pointer, std::shared_ptr, std::weak_ptr or engine::Ref. An empty reference is
// a null one, or an expired weak handle.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"

namespace game {

namespace managed {
template <class P>
const void* address(P* p) {
  return p;
}
template <class P>
const void* address(const std::shared_ptr<P>& p) {
  return p.get();
}
template <class P>
const void* address(const std::weak_ptr<P>& p) {
  return p.lock().get();
}
template <class P>
const void* address(const engine::Ref<P>& p) {
  return p.get();
}
}  // namespace managed

/// One entry: the stored reference and the ageing passes since it was last added.
template <class T>
struct ManagedElement {
  T el;
  std::int32_t life = 0;
  ManagedElement(T element, std::int32_t lifeCount) : el(std::move(element)), life(lifeCount) {}
};

template <class T>
class ManagedList {
 public:
  /// Passes an entry survives without being re-added.
  static inline std::int32_t MAX_LIFE = 5;

  /// The entries in insertion order.
  std::vector<ManagedElement<T>> elements;

  int Count() const { return static_cast<int>(elements.size()); }
  /// The reference stored in entry `i` (insertion order); `i` must be below Count().
  const T& operator[](int i) const { return elements[static_cast<size_t>(i)].el; }

  /// Refreshes the entry holding the same reference (life back to 0), or appends a new
  /// one with life 0.
  void SmartPush(T element) {
    const void* key = managed::address(element);
    for (ManagedElement<T>& e : elements)
      if (managed::address(e.el) == key) {
        e.life = 0;
        return;
      }
    Push(ManagedElement<T>(std::move(element), 0));
  }

  /// The reference of the last entry, or an empty one; the entry stays.
  T Pop() const { return elements.empty() ? T{} : elements.back().el; }

  /// One ageing pass: every life grows by 1, then the first entry past MAX_LIFE and every
  /// empty reference go.
  void Age() {
    for (ManagedElement<T>& e : elements) ++e.life;
    Trim();
  }

 private:
  void Push(ManagedElement<T> entry) { elements.push_back(std::move(entry)); }

  void Trim() {
    for (auto it = elements.begin(); it != elements.end(); ++it)
      if (it->life > MAX_LIFE) {
        elements.erase(it);
        break;
      }
    std::erase_if(elements, [](const ManagedElement<T>& e) { return managed::address(e.el) == nullptr; });
  }
};

}  // namespace game
