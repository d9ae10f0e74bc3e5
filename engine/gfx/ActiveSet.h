#pragma once
// The active members of one component kind (renderers, cameras, particle systems), so the
// renderer walks only what it draws instead of every component. A component joins when it
// is enabled and leaves when it is disabled or destroyed (destructors leave too, so an
// engine torn down without hooks leaves no dangling entries).
//
// Order is deterministic (joining order, with the last member moved into a leaver's place).
// The set is process-wide: one engine draws at a time.
#include <vector>

namespace engine::gfx {

template <class T>
class ActiveSet {
 public:
  static ActiveSet& global() {
    static ActiveSet set;
    return set;
  }
  /// `slot` is the member's own index holder, -1 while outside.
  void add(T* item, int& slot) {
    if (slot >= 0) return;
    slot = static_cast<int>(items_.size());
    items_.push_back(item);
    slots_.push_back(&slot);
  }
  void remove(int& slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= items_.size()) return slot = -1, void();
    const auto i = static_cast<size_t>(slot);
    items_[i] = items_.back();
    slots_[i] = slots_.back();
    *slots_[i] = static_cast<int>(i);
    items_.pop_back();
    slots_.pop_back();
    slot = -1;
  }
  const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;
  std::vector<int*> slots_;
};

}  // namespace engine::gfx
