#pragma once
// Scene-configurable callbacks: an ordered list of entries, each either a binding to a
// reflected operation of a component (written in content files) or a callback added in code.
//
//   "onClick": [{ "target": "#shop/ButtonUpgrade", "op": "UpgradeResource", "args": [] }]
//
// - Entries run in list order; `invoke` works on a snapshot, so entries added or removed by
//   a callback take effect from the next invoke, and a binding whose target component is
//   gone is skipped.
// - `clear()` removes every entry, bindings from content included.
// - A binding without "args" on an event that carries arguments receives the event's own
//   arguments; a binding with "args" always receives those.
// - A failing binding call logs one error line naming the object, component and operation.
// - Copying an event (templates) keeps its bindings; code callbacks are not part of the
//   field's value and are not copied.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Value.h"
#include "engine/core/ValueTraits.h"

namespace engine {

class Component;

/// A call of a named operation on a component, with fixed arguments.
struct EventBinding {
  Ref<Component> target;
  std::string op;
  std::vector<Value> args;
  bool hasArgs = false;  // "args" was given (an empty list counts)
};

namespace detail {
/// Calls the binding; logs an error when the target lacks the operation or rejects the arguments.
void invokeBinding(const EventBinding& binding, const std::vector<Value>& eventArgs);
/// Reads `[{target, op, args}, ...]`; `eventArity` is the number of arguments the event passes.
bool bindingsFrom(const Value& v, std::vector<EventBinding>& out, int eventArity, ValueContext& ctx,
                  std::string& err);
Value bindingsTo(const std::vector<const EventBinding*>& bindings);
}  // namespace detail

template <class... A>
class Event {
 public:
  using Callback = std::function<void(A...)>;

  /// Appends a code callback; the id removes it again.
  int add(Callback fn) {
    entries_.push_back({nextId_, {}, std::move(fn), false});
    return nextId_++;
  }
  /// Appends a binding to operation `op` of `target`.
  int addBinding(Component& target, std::string op) {
    EventBinding b;
    b.target = &target;
    b.op = std::move(op);
    return addBinding(std::move(b));
  }
  int addBinding(EventBinding binding) {
    entries_.push_back({nextId_, std::move(binding), {}, true});
    return nextId_++;
  }
  bool remove(int id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->id == id) {
        entries_.erase(it);
        return true;
      }
    return false;
  }
  void clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  void invoke(A... args) const {
    if (entries_.empty()) return;
    const std::vector<Entry> snapshot = entries_;
    std::vector<Value> values;
    bool converted = false;
    for (const Entry& e : snapshot) {
      if (!e.isBinding) {
        if (e.fn) e.fn(args...);
        continue;
      }
      if (!converted && sizeof...(A) > 0) {
        values = {ValueTraits<std::decay_t<A>>::to(args)...};
        converted = true;
      }
      detail::invokeBinding(e.binding, values);
    }
  }

  /// The bindings, in list order (code callbacks left out).
  std::vector<const EventBinding*> bindings() const {
    std::vector<const EventBinding*> out;
    for (const Entry& e : entries_)
      if (e.isBinding) out.push_back(&e.binding);
    return out;
  }

 private:
  struct Entry {
    int id = 0;
    EventBinding binding;
    Callback fn;
    bool isBinding = false;
  };
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

/// An event without arguments, such as a button's click.
using EventList = Event<>;

template <class... A>
struct ValueTraits<Event<A...>> {
  static Value to(const Event<A...>& e) { return detail::bindingsTo(e.bindings()); }
  static bool from(const Value& v, Event<A...>& out, ValueContext& ctx, std::string& err) {
    std::vector<EventBinding> list;
    if (!detail::bindingsFrom(v, list, static_cast<int>(sizeof...(A)), ctx, err)) return false;
    Event<A...> fresh;
    for (EventBinding& b : list) fresh.addBinding(std::move(b));
    out = std::move(fresh);
    return true;
  }
  static const char* name() { return "event bindings"; }
};

}  // namespace engine
