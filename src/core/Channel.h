#pragma once
// Game event channels: static multicast slots on the class that detects a happening. A
// channel carries no payload, one value, or two (the SDK's remote-configuration callback).
//
// - A listener is a target object and one of its member functions; two listeners are
//   equal when both are equal, so `Listener<int>::of<&GameManager::OnCoinChanged>(this)`
//   made again later compares equal to the one subscribed. The target is taken as the
//   class that declares the method, so a derived pointer gives the same listener.
// - subscribe appends (the same listener twice is called twice); unsubscribe removes the
//   last equal entry, or does nothing.
// - raise reads the installed list once and calls its entries in order: a listener that
//   subscribes or unsubscribes during a raise changes only later raises. A raise allocates
//   nothing, copies nothing and takes no lock. Every raise is reported to the run trace
//   (owner, name and payload), with or without listeners.
// - Lists are immutable. A change builds a new list and installs it with compare-and-swap,
//   retrying from the list now installed when another change came first, so changes from
//   other threads are safe too. Raising happens on the main thread only, and replaced
//   lists are freed there, once no raise and no change can still be reading them.
#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/core/ValueTraits.h"

namespace game {

namespace detail {

template <class M>
struct MethodOf;
template <class C, class... P>
struct MethodOf<void (C::*)(P...)> {
  using Class = C;
  template <class... A>
  static constexpr bool takes = std::is_same_v<void(P...), void(A...)>;
};
template <class C, class... P>
struct MethodOf<void (C::*)(P...) noexcept> : MethodOf<void (C::*)(P...)> {};

/// The thread that runs static initialisation: the engine's main thread, the only one
/// that raises channels.
inline const std::thread::id g_mainThread = std::this_thread::get_id();

}  // namespace detail

template <class... Args>
class Listener {
 public:
  using Thunk = void (*)(void*, Args...);

  Listener() = default;
  /// The listener for `target`'s member function `Method` (a `void` function taking
  /// exactly the channel's payload).
  template <auto Method>
  static Listener of(typename detail::MethodOf<decltype(Method)>::Class* target) {
    static_assert(detail::MethodOf<decltype(Method)>::template takes<Args...>,
                  "the handler's parameters must be the channel's payload");
    return Listener(static_cast<void*>(target), &call<Method>);
  }

  void operator()(Args... args) const { thunk_(target_, args...); }
  friend bool operator==(const Listener& a, const Listener& b) {
    return a.target_ == b.target_ && a.thunk_ == b.thunk_;
  }

 private:
  Listener(void* target, Thunk thunk) : target_(target), thunk_(thunk) {}
  // One thunk per method: its address identifies the method.
  template <auto Method>
  static void call(void* target, Args... args) {
    using C = typename detail::MethodOf<decltype(Method)>::Class;
    (static_cast<C*>(target)->*Method)(args...);
  }
  void* target_ = nullptr;
  Thunk thunk_ = nullptr;
};

template <class... Args>
class Channel {
  static_assert(sizeof...(Args) <= 2, "a channel carries no payload, one value or two");

 public:
  using ListenerType = Listener<Args...>;

  constexpr Channel(const char* owner, const char* name) : owner_(owner), name_(name) {}
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  ~Channel() {
    List::destroy(slot_.exchange(nullptr));
    List::destroyChain(retired_.exchange(nullptr));
  }

  void subscribe(const ListenerType& l) {
    change([&](const List* cur) {
      const std::size_t n = cur ? cur->size : 0;
      List* next = List::create(n + 1);
      for (std::size_t i = 0; i < n; ++i) next->items()[i] = cur->items()[i];
      next->items()[n] = l;
      return Edit{true, next};
    });
  }
  template <auto Method, class C>
  void subscribe(C* target) {
    subscribe(ListenerType::template of<Method>(target));
  }

  void unsubscribe(const ListenerType& l) {
    change([&](const List* cur) {
      if (!cur) return Edit{false, nullptr};
      for (std::size_t i = cur->size; i-- > 0;)
        if (cur->items()[i] == l) {
          List* next = List::create(cur->size - 1);
          for (std::size_t k = 0, o = 0; k < cur->size; ++k)
            if (k != i) next->items()[o++] = cur->items()[k];
          return Edit{true, next};
        }
      return Edit{false, nullptr};
    });
  }
  template <auto Method, class C>
  void unsubscribe(C* target) {
    unsubscribe(ListenerType::template of<Method>(target));
  }

  void raise(Args... args) const {
    if (engine::trace::enabled()) report(args...);
    const List* list = slot_.load(std::memory_order_acquire);
    if (!list) return;
    RaiseScope scope(*this);
    const ListenerType* it = list->items();
    const ListenerType* end = it + list->size;
    for (; it != end; ++it) (*it)(args...);
  }

  std::size_t listenerCount() const {
    const List* list = slot_.load(std::memory_order_acquire);
    return list ? list->size : 0;
  }
  const char* owner() const { return owner_; }
  const char* name() const { return name_; }

 private:
  // One allocation: this header, then `size` listeners. Never empty (an empty list is
  // the empty slot).
  struct List {
    std::size_t size;
    List* nextRetired = nullptr;

    ListenerType* items() { return std::launder(reinterpret_cast<ListenerType*>(this + 1)); }
    const ListenerType* items() const {
      return std::launder(reinterpret_cast<const ListenerType*>(this + 1));
    }
    static List* create(std::size_t size) {
      if (size == 0) return nullptr;
      void* mem = ::operator new(sizeof(List) + size * sizeof(ListenerType));
      List* l = ::new (mem) List{size};
      auto* items = static_cast<ListenerType*>(static_cast<void*>(l + 1));
      for (std::size_t i = 0; i < size; ++i) ::new (static_cast<void*>(items + i)) ListenerType();
      return l;
    }
    static void destroy(const List* l) {
      if (l) ::operator delete(const_cast<List*>(l));
    }
    static void destroyChain(List* l) {
      while (l) {
        List* n = l->nextRetired;
        destroy(l);
        l = n;
      }
    }
  };
  static_assert(std::is_trivially_copyable_v<ListenerType> && std::is_trivially_destructible_v<ListenerType>);
  static_assert(alignof(ListenerType) <= alignof(List));

  // Marks a raise in progress on the main thread; the outermost one frees replaced lists.
  struct RaiseScope {
    const Channel& c;
    explicit RaiseScope(const Channel& ch) : c(ch) { ++c.raising_; }
    ~RaiseScope() {
      if (--c.raising_ == 0 && c.retired_.load(std::memory_order_relaxed)) c.reclaim();
    }
  };

  // What a change makes of the installed list: nothing, or its replacement (null when the
  // replacement is empty).
  struct Edit {
    bool changed;
    List* next;
  };

  template <class MakeEdit>
  void change(MakeEdit make) {
    writers_.fetch_add(1);
    for (;;) {
      const List* cur = slot_.load();
      const Edit e = make(cur);
      if (!e.changed) break;
      if (slot_.compare_exchange_strong(cur, e.next)) {
        if (cur) retire(const_cast<List*>(cur));
        break;
      }
      List::destroy(e.next);
    }
    writers_.fetch_sub(1);
    if (std::this_thread::get_id() == detail::g_mainThread && raising_ == 0) reclaim();
  }

  void retire(List* l) const {
    List* head = retired_.load();
    do {
      l->nextRetired = head;
    } while (!retired_.compare_exchange_weak(head, l));
  }

  // A replaced list may still be read by a raise in progress (main thread) or by a change
  // in progress (any thread). Called on the main thread with no raise in progress: the
  // batch taken here was retired before the check of `writers_`, so once no change is in
  // flight no one can still hold it; otherwise it goes back for a later attempt.
  void reclaim() const {
    List* batch = retired_.exchange(nullptr);
    if (!batch) return;
    if (writers_.load() == 0) return List::destroyChain(batch);
    List* tail = batch;
    while (tail->nextRetired) tail = tail->nextRetired;
    List* head = retired_.load();
    do {
      tail->nextRetired = head;
    } while (!retired_.compare_exchange_weak(head, batch));
  }

  void report() const { engine::trace::emit("channel", {{"owner", owner_}, {"name", name_}}); }
  template <class T>
  void report(const T& v) const {
    engine::trace::emit("channel",
                        {{"owner", owner_}, {"name", name_}, {"value", engine::ValueTraits<T>::to(v)}});
  }
  // Two values are reported as a list.
  template <class T, class U>
  void report(const T& a, const U& b) const {
    engine::trace::emit("channel",
                        {{"owner", owner_},
                         {"name", name_},
                         {"value", engine::Value(engine::Value::Array{engine::ValueTraits<T>::to(a),
                                                                      engine::ValueTraits<U>::to(b)})}});
  }

  const char* owner_;
  const char* name_;
  std::atomic<const List*> slot_{nullptr};
  mutable std::atomic<List*> retired_{nullptr};
  mutable std::atomic<int> writers_{0};
  mutable int raising_ = 0;  // main thread only
};

/// The subscriptions a listener holds: each one made through `add` leaves its channel when
/// `clear` is called or the holder is destroyed, so a component calls `clear` from
/// `onDisabled` and needs no mirrored list of unsubscribes. Leaving removes the last
/// equal entry, as `unsubscribe` does.
class Subscriptions {
 public:
  Subscriptions() = default;
  Subscriptions(const Subscriptions&) = delete;
  Subscriptions& operator=(const Subscriptions&) = delete;
  ~Subscriptions() { clear(); }

  /// Subscribes `target`'s member function `Method` to `channel`.
  template <auto Method, class Ch, class C>
  void add(Ch& channel, C* target) {
    using L = typename Ch::ListenerType;
    static_assert(sizeof(L) <= sizeof(Entry::listener) && alignof(L) <= alignof(Entry));
    const L listener = L::template of<Method>(target);
    channel.subscribe(listener);
    Entry e{&channel, &leave<Ch>, {}};
    std::memcpy(e.listener, &listener, sizeof(L));
    entries_.push_back(e);
  }

  /// Leaves every channel, the latest subscription first.
  void clear() {
    while (!entries_.empty()) {
      const Entry e = entries_.back();
      entries_.pop_back();
      e.leave(e.channel, e.listener);
    }
  }

  std::size_t size() const { return entries_.size(); }

 private:
  struct alignas(void*) Entry {
    void* channel;
    void (*leave)(void* channel, const unsigned char* listener);
    unsigned char listener[2 * sizeof(void*)];
  };
  template <class Ch>
  static void leave(void* channel, const unsigned char* bytes) {
    typename Ch::ListenerType listener;
    std::memcpy(&listener, bytes, sizeof(listener));
    static_cast<Ch*>(channel)->unsubscribe(listener);
  }
  std::vector<Entry> entries_;
};

}  // namespace game
