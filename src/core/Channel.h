#pragma once
// Game event channels: static multicast slots on the class that detects a happening.
//
// - A listener is a target component and one of its member functions; two listeners are
//   equal when both are equal, so `Listener<int>::of<&GameManager::OnCoinChanged>(this)`
//   made again later compares equal to the one subscribed.
// - subscribe appends (the same listener twice is called twice); unsubscribe removes the
//   last equal entry, or does nothing.
// - raise reads the installed list once and calls its entries in order: a listener that
//   subscribes or unsubscribes during a raise changes only later raises. A raise allocates
//   nothing and takes no lock.
// - Lists are immutable. A change builds a new list and installs it with compare-and-swap,
//   retrying from the list now installed when another change came first, so changes from
//   other threads are safe too. Raising happens on the main thread only.
#include "engine/core/Trace.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

template <class... Args>
class Listener {
 public:
  using Thunk = void (*)(void*, Args...);

  Listener() = default;
  /// The listener for `target`'s member function `Method`.
  template <auto Method, class C>
  static Listener of(C* target) {
    return Listener(static_cast<void*>(target), &call<Method, C>);
  }

  void operator()(Args... args) const { thunk_(target_, args...); }
  friend bool operator==(const Listener& a, const Listener& b) { return a.target_ == b.target_ && a.thunk_ == b.thunk_; }

 private:
  Listener(void* target, Thunk thunk) : target_(target), thunk_(thunk) {}
  template <auto Method, class C>
  static void call(void* target, Args... args) {
    (static_cast<C*>(target)->*Method)(args...);
  }
  void* target_ = nullptr;
  Thunk thunk_ = nullptr;
};

template <class... Args>
class Channel {
  static_assert(sizeof...(Args) <= 1, "a channel carries no payload or one value");

 public:
  using ListenerType = Listener<Args...>;

  constexpr Channel(const char* owner, const char* name) : owner_(owner), name_(name) {}
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  ~Channel() {
    delete slot_.load();
    freeRetired();
  }

  void subscribe(const ListenerType& l) {
    change([&](const List* cur, List& next) {
      if (cur) next.items = cur->items;
      next.items.push_back(l);
      return true;
    });
  }
  template <auto Method, class C>
  void subscribe(C* target) { subscribe(ListenerType::template of<Method>(target)); }

  void unsubscribe(const ListenerType& l) {
    change([&](const List* cur, List& next) {
      if (!cur) return false;
      for (size_t i = cur->items.size(); i-- > 0;)
        if (cur->items[i] == l) {
          next.items = cur->items;
          next.items.erase(next.items.begin() + static_cast<std::ptrdiff_t>(i));
          return true;
        }
      return false;
    });
  }
  template <auto Method, class C>
  void unsubscribe(C* target) { unsubscribe(ListenerType::template of<Method>(target)); }

  void raise(Args... args) const {
    if (engine::trace::enabled()) report(args...);
    const List* list = slot_.load(std::memory_order_acquire);
    if (!list) return;
    ++depth_;
    const ListenerType* it = list->items.data();
    const ListenerType* end = it + list->items.size();
    for (; it != end; ++it) (*it)(args...);
    if (--depth_ == 0 && retired_.load(std::memory_order_relaxed)) freeRetired();
  }

  size_t listenerCount() const {
    const List* list = slot_.load(std::memory_order_acquire);
    return list ? list->items.size() : 0;
  }
  const char* owner() const { return owner_; }
  const char* name() const { return name_; }

 private:
  struct List {
    std::vector<ListenerType> items;
    List* nextRetired = nullptr;
  };

  template <class Edit>
  void change(Edit edit) {
    writers_.fetch_add(1);
    for (;;) {
      const List* cur = slot_.load(std::memory_order_acquire);
      auto* next = new List;
      if (!edit(cur, *next)) {
        delete next;
        break;
      }
      const List* installed = next->items.empty() ? nullptr : next;
      if (!installed) delete next;
      if (slot_.compare_exchange_weak(cur, installed, std::memory_order_acq_rel)) {
        if (cur) retire(const_cast<List*>(cur));
        break;
      }
      if (installed) delete next;
    }
    writers_.fetch_sub(1);
  }

  // A replaced list may still be read by a raise in progress or by another writer, so it
  // is freed only at the end of an outermost raise with no writer busy (or at exit).
  void retire(List* l) {
    List* head = retired_.load(std::memory_order_relaxed);
    do {
      l->nextRetired = head;
    } while (!retired_.compare_exchange_weak(head, l, std::memory_order_release, std::memory_order_relaxed));
  }

  void freeRetired() const {
    if (writers_.load() != 0) return;
    List* l = retired_.exchange(nullptr, std::memory_order_acquire);
    while (l) {
      List* n = l->nextRetired;
      delete l;
      l = n;
    }
  }

  void report() const { engine::trace::emit("channel", {{"owner", owner_}, {"name", name_}}); }
  template <class T>
  void report(T v) const {
    engine::trace::emit("channel", {{"owner", owner_}, {"name", name_}, {"value", v}});
  }

  const char* owner_;
  const char* name_;
  std::atomic<const List*> slot_{nullptr};
  mutable std::atomic<List*> retired_{nullptr};
  mutable std::atomic<int> writers_{0};
  mutable int depth_ = 0;
};

}  // namespace game
