#pragma once
// One descriptor per component type: its fields (with defaults and editor hints) and its
// public operations.
//
// The same descriptor serves the content loader, the scenario runner (set, watch, call),
// timed calls by name, scene bindings ("#object/Component.Operation") and copying objects.
// A component class declares itself with ORE_COMPONENT(Class) and describes itself in a
// static `describe(TypeBuilder<Class>&)`; its .cpp says ORE_DEFINE_COMPONENT(Class).
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Value.h"
#include "engine/core/ValueTraits.h"

namespace engine {

class Component;
class Collider;
struct Collision;
class TypeInfo;
namespace detail {
template <class T>
const TypeInfo& defineType(const char* name);
}  // namespace detail

/// Editor hints of a field, and when the loader checks the templates it names. None of
/// them changes what the field holds.
struct FieldHints {
  bool hasRange = false;
  float rangeMin = 0, rangeMax = 0;
  std::string heading;
  std::string tooltip;
  bool hidden = false;
  /// A read-only text the editor shows as a warning when it is not empty.
  bool warning = false;
  std::vector<std::string> formerNames;
  /// Templates the field names are read and checked when first copied rather than when the
  /// scene loads (a list of which one element is used per load). Only that the file
  /// exists is checked at load.
  bool templatesOnFirstUse = false;
};

struct FieldInfo {
  std::string name;
  std::string typeName;
  /// An enumeration's value names, in order (empty for other types).
  std::vector<std::string> enumNames;
  FieldHints hints;
  bool readOnly = false;
  std::function<Value(const Component&)> get;
  /// Writes the value; on failure leaves the field unchanged and fills `error`.
  std::function<bool(Component&, const Value&, ValueContext&, std::string& error)> set;
};

struct OperationInfo {
  std::string name;
  int arity = 0;
  /// Calls the operation; on wrong arguments calls nothing and fills `error`.
  std::function<bool(Component&, const std::vector<Value>& args, ValueContext&, std::string& error)> call;
};

/// The hooks a component type overrides (see Component); the engine calls a per-frame hook
/// only on components whose type overrides it, and a contact hook likewise.
enum ComponentHook : unsigned {
  kHookFrame = 1u << 0,
  kHookPhysicsStep = 1u << 1,
  kHookGui = 1u << 2,
  kHookTriggerEnter = 1u << 3,
  kHookTriggerStay = 1u << 4,
  kHookTriggerExit = 1u << 5,
  kHookCollisionEnter = 1u << 6,
  kHookAll = kHookFrame | kHookPhysicsStep | kHookGui | kHookTriggerEnter | kHookTriggerStay |
             kHookTriggerExit | kHookCollisionEnter,
};

class TypeInfo {
 public:
  TypeInfo(std::string name, std::function<std::unique_ptr<Component>()> create);

  const std::string& name() const { return name_; }
  /// Small, dense and unique in the process: the index of this descriptor in creation order.
  int id() const { return id_; }
  /// The ComponentHook bits of the hooks the type overrides (all of them when unknown).
  unsigned hooks() const { return hooks_; }
  /// The C++ class described, when known: components of exactly this class carry the
  /// descriptor. A class derived from it without a descriptor of its own shares it.
  const std::type_info* cppType() const { return cppType_; }
  /// sizeof the class described (0 when not known): what create() takes from the block pool.
  std::size_t instanceSize() const { return instanceSize_; }
  /// True once a component of another class than cppType() was seen carrying this
  /// descriptor: then what the descriptor says about one instance is not true of all.
  bool shared() const { return shared_; }
  void markShared() const { shared_ = true; }
  /// A fresh component with its defaults, not yet attached to an object.
  std::unique_ptr<Component> create() const;
  bool creatable() const { return static_cast<bool>(create_); }
  /// Makes `c` (a component of exactly this type, taken off its object) a fresh one in its
  /// own storage: its destructor runs, then its default constructor, so that it is what
  /// create() would give. False when the type cannot be made anew.
  bool renew(Component& c) const { return renew_ && (renew_(c), true); }

  const std::vector<FieldInfo>& fields() const { return fields_; }
  const std::vector<OperationInfo>& operations() const { return ops_; }
  /// A field by its name or one of its former names; null when unknown.
  const FieldInfo* field(std::string_view name) const;
  const OperationInfo* operation(std::string_view name) const;
  /// True when this type is `other` or was described as inheriting from it.
  bool isA(const TypeInfo& other) const;

 private:
  template <class T>
  friend class TypeBuilder;
  template <class T>
  friend const TypeInfo& detail::defineType(const char* name);
  std::string name_;
  int id_ = 0;
  unsigned hooks_ = kHookAll;
  const std::type_info* cppType_ = nullptr;
  std::size_t instanceSize_ = 0;
  mutable bool shared_ = false;
  std::function<std::unique_ptr<Component>()> create_;
  void (*renew_)(Component&) = nullptr;
  std::vector<FieldInfo> fields_;
  std::vector<OperationInfo> ops_;
  std::vector<const TypeInfo*> bases_;
};

/// Every described component type by name.
class TypeRegistry {
 public:
  static TypeRegistry& global();
  void add(const TypeInfo& type);
  const TypeInfo* find(std::string_view name) const;
  std::vector<const TypeInfo*> all() const { return types_; }
  /// How many descriptors exist (every TypeInfo::id() is below it).
  static int typeCount();

 private:
  std::vector<const TypeInfo*> types_;
};

namespace detail {
template <class A>
bool argFrom(const std::vector<Value>& args, size_t i, A& out, ValueContext& ctx, std::string& err) {
  if (!ValueTraits<A>::from(args[i], out, ctx, err)) {
    err = "argument " + std::to_string(i + 1) + ": " + err;
    return false;
  }
  return true;
}
}  // namespace detail

/// Fluent editor-hint setter for the field just added.
class FieldHintBuilder {
 public:
  explicit FieldHintBuilder(FieldInfo& f) : f_(f) {}
  FieldHintBuilder& range(float lo, float hi) {
    f_.hints.hasRange = true;
    f_.hints.rangeMin = lo;
    f_.hints.rangeMax = hi;
    return *this;
  }
  /// A range the field holds for sure: a number outside [lo, hi] is refused when written
  /// ("expected LO to HI"), so content cannot ask for more than the engine can give.
  FieldHintBuilder& limit(double lo, double hi) {
    range(static_cast<float>(lo), static_cast<float>(hi));
    f_.set = [set = std::move(f_.set), lo, hi](Component& c, const Value& v, ValueContext& ctx,
                                               std::string& err) {
      if (v.isNumber() && !(v.asDouble() >= lo && v.asDouble() <= hi))
        return err = fmt::format("expected {} to {}", lo, hi), false;
      return set(c, v, ctx, err);
    };
    return *this;
  }
  FieldHintBuilder& heading(std::string h) {
    f_.hints.heading = std::move(h);
    return *this;
  }
  FieldHintBuilder& tooltip(std::string t) {
    f_.hints.tooltip = std::move(t);
    return *this;
  }
  FieldHintBuilder& hidden() {
    f_.hints.hidden = true;
    return *this;
  }
  FieldHintBuilder& warning() {
    f_.hints.warning = true;
    return *this;
  }
  FieldHintBuilder& formerly(std::string n) {
    f_.hints.formerNames.push_back(std::move(n));
    return *this;
  }
  FieldHintBuilder& templatesOnFirstUse() {
    f_.hints.templatesOnFirstUse = true;
    return *this;
  }

 private:
  FieldInfo& f_;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// Takes over the fields and operations of a described base class.
  template <class Base>
  TypeBuilder& inherit() {
    const TypeInfo& b = Base::staticType();
    info_.bases_.push_back(&b);
    for (const TypeInfo* bb : b.bases_) info_.bases_.push_back(bb);
    info_.fields_.insert(info_.fields_.end(), b.fields_.begin(), b.fields_.end());
    info_.ops_.insert(info_.ops_.end(), b.ops_.begin(), b.ops_.end());
    return *this;
  }

  template <class F, class C>
  FieldHintBuilder field(std::string name, F C::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = ValueTraits<F>::name();
    if constexpr (std::is_enum_v<F>)
      for (const auto& [n, v] : EnumNames<F>::values) f.enumNames.emplace_back(n);
    f.get = [member](const Component& c) { return ValueTraits<F>::to(static_cast<const T&>(c).*member); };
    f.set = [member](Component& c, const Value& v, ValueContext& ctx, std::string& err) {
      F tmp{};
      if (!ValueTraits<F>::from(v, tmp, ctx, err)) return false;
      static_cast<T&>(c).*member = std::move(tmp);
      return true;
    };
    return add(std::move(f));
  }

  /// A field read and written through member functions (for values with side effects).
  template <class F, class S>
  FieldHintBuilder property(std::string name, F (T::*getter)() const, void (T::*setter)(S)) {
    using V = std::decay_t<F>;
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = ValueTraits<V>::name();
    f.get = [getter](const Component& c) { return ValueTraits<V>::to((static_cast<const T&>(c).*getter)()); };
    f.set = [setter](Component& c, const Value& v, ValueContext& ctx, std::string& err) {
      V tmp{};
      if (!ValueTraits<V>::from(v, tmp, ctx, err)) return false;
      (static_cast<T&>(c).*setter)(std::move(tmp));
      return true;
    };
    return add(std::move(f));
  }

  /// A value that can be read (and watched) but not written.
  template <class F>
  FieldHintBuilder readOnly(std::string name, F (T::*getter)() const) {
    using V = std::decay_t<F>;
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = ValueTraits<V>::name();
    f.readOnly = true;
    f.get = [getter](const Component& c) { return ValueTraits<V>::to((static_cast<const T&>(c).*getter)()); };
    return add(std::move(f));
  }

  template <class R, class C, class... A>
  TypeBuilder& op(std::string name, R (C::*fn)(A...)) {
    OperationInfo o;
    o.name = std::move(name);
    o.arity = static_cast<int>(sizeof...(A));
    o.call = [fn](Component& c, const std::vector<Value>& args, ValueContext& ctx, std::string& err) {
      if (args.size() != sizeof...(A)) {
        err = "takes " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(args.size());
        return false;
      }
      return invokeWith(static_cast<T&>(c), fn, args, ctx, err, std::index_sequence_for<A...>{});
    };
    info_.ops_.push_back(std::move(o));
    return *this;
  }

 private:
  template <class R, class C, class... A, size_t... I>
  static bool invokeWith(T& self, R (C::*fn)(A...), const std::vector<Value>& args, ValueContext& ctx,
                         std::string& err, std::index_sequence<I...>) {
    std::tuple<std::decay_t<A>...> values;
    if (!(detail::argFrom(args, I, std::get<I>(values), ctx, err) && ...)) return false;
    (self.*fn)(std::get<I>(values)...);
    return true;
  }

  FieldHintBuilder add(FieldInfo f) {
    for (auto& existing : info_.fields_)
      if (existing.name == f.name) {
        existing = std::move(f);
        return FieldHintBuilder(existing);
      }
    info_.fields_.push_back(std::move(f));
    return FieldHintBuilder(info_.fields_.back());
  }

  TypeInfo& info_;
};

namespace detail {
// A hook counts as not overridden only when T's member is visibly Component's own; one that
// T declares (even privately) counts as overridden.
template <class T>
concept InheritsOnFrame = requires {
  requires std::is_same_v<decltype(&T::onFrame), void (Component::*)()>;
};
template <class T>
concept InheritsOnPhysicsStep = requires {
  requires std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>;
};
template <class T>
concept InheritsOnGui = requires {
  requires std::is_same_v<decltype(&T::onGui), void (Component::*)()>;
};

template <class T>
concept InheritsOnTriggerEnter = requires {
  requires std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Collider&)>;
};
template <class T>
concept InheritsOnTriggerStay = requires {
  requires std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Collider&)>;
};
template <class T>
concept InheritsOnTriggerExit = requires {
  requires std::is_same_v<decltype(&T::onTriggerExit), void (Component::*)(Collider&)>;
};
template <class T>
concept InheritsOnCollisionEnter = requires {
  requires std::is_same_v<decltype(&T::onCollisionEnter), void (Component::*)(const Collision&)>;
};

template <class T>
constexpr unsigned overriddenHooks() {
  return (InheritsOnFrame<T> ? 0u : kHookFrame) | (InheritsOnPhysicsStep<T> ? 0u : kHookPhysicsStep) |
         (InheritsOnGui<T> ? 0u : kHookGui) | (InheritsOnTriggerEnter<T> ? 0u : kHookTriggerEnter) |
         (InheritsOnTriggerStay<T> ? 0u : kHookTriggerStay) |
         (InheritsOnTriggerExit<T> ? 0u : kHookTriggerExit) |
         (InheritsOnCollisionEnter<T> ? 0u : kHookCollisionEnter);
}

template <class T>
void renewInPlace(Component& c) {
  T& t = static_cast<T&>(c);
  t.~T();
  new (&t) T();
}

template <class T>
const TypeInfo& defineType(const char* name) {
  std::function<std::unique_ptr<Component>()> create;
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    create = [] { return std::make_unique<T>(); };
  auto* info = new TypeInfo(name, std::move(create));  // lives for the process
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) info->renew_ = &renewInPlace<T>;
  info->hooks_ = overriddenHooks<T>();
  info->cppType_ = &typeid(T);
  info->instanceSize_ = sizeof(T);
  TypeBuilder<T> builder(*info);
  T::describe(builder);
  TypeRegistry::global().add(*info);
  return *info;
}
}  // namespace detail

}  // namespace engine

/// Inside a component class: declares its descriptor. Leaves the access at private.
#define ORE_COMPONENT(Class)                                                          \
 public:                                                                              \
  static const ::engine::TypeInfo& staticType();                                      \
  const ::engine::TypeInfo& typeInfo() const override { return Class::staticType(); } \
  static void describe(::engine::TypeBuilder<Class>& type);                           \
                                                                                      \
 private:

/// In the component's .cpp: defines the descriptor (built once, on first use).
#define ORE_DEFINE_COMPONENT(Class)                                                      \
  const ::engine::TypeInfo& Class::staticType() {                                        \
    static const ::engine::TypeInfo& info = ::engine::detail::defineType<Class>(#Class); \
    return info;                                                                         \
  }
