#pragma once
// Conversions between field types and Values.
//
// ValueTraits<T> has `to(const T&) -> Value`, `from(const Value&, T&, ValueContext&, error) -> bool`
// and `name()`. Types that live elsewhere (references, assets, curves, event lists)
// specialise it beside their own definition.
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Value.h"

namespace engine {

class Object;
class Component;
class TypeInfo;

/// Base of everything loaded from a content path and shared (meshes, materials, textures,
/// templates, clips). The path is the "@..." text that names it, or a built-in name.
class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& path() const { return path_; }
  void setPath(std::string p) { path_ = std::move(p); }

 private:
  std::string path_;
};

/// Resolves what a Value refers to while fields are written: "#id" references inside the
/// file being loaded, live pointers being remapped by a copy, and "@asset" paths.
class ValueContext {
 public:
  virtual ~ValueContext() = default;
  /// The object a value names; null for a null value. Fills `error` and returns null when
  /// the value names nothing.
  virtual Object* object(const Value& v, std::string& error);
  /// The component a value names: "#id" (the first component of `wanted` on that object),
  /// "#id/Type", or a live component pointer.
  virtual Component* component(const Value& v, const TypeInfo& wanted, std::string& error);
  /// A loaded asset of the given C++ type for an "@path" (or a built-in name such as
  /// "primitive:cube").
  virtual std::shared_ptr<Asset> asset(std::string_view path, std::type_index type, std::string& error);
};

template <class T, class Enable = void>
struct ValueTraits;

template <>
struct ValueTraits<bool> {
  static Value to(bool b) { return b; }
  static bool from(const Value& v, bool& out, ValueContext&, std::string& err) {
    if (!v.isBool()) return err = "expected a bool", false;
    out = v.asBool();
    return true;
  }
  static const char* name() { return "bool"; }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static Value to(T i) { return static_cast<std::int64_t>(i); }
  static bool from(const Value& v, T& out, ValueContext&, std::string& err) {
    if (!v.isNumber()) return err = "expected an integer", false;
    const double d = v.asDouble();
    if (std::floor(d) != d) return err = "expected an integer", false;
    if (d < static_cast<double>(std::numeric_limits<T>::min()) ||
        d > static_cast<double>(std::numeric_limits<T>::max()))
      return err = "integer out of range", false;
    out = static_cast<T>(v.asInt());
    return true;
  }
  static const char* name() { return "integer"; }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static Value to(T f) { return static_cast<double>(f); }
  /// Refuses what the type cannot hold (a float past 3.4e38 would turn into infinity).
  static bool from(const Value& v, T& out, ValueContext&, std::string& err) {
    if (!v.isNumber()) return err = "expected a number", false;
    const double d = v.asDouble();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
      return err = "number out of range", false;
    out = static_cast<T>(d);
    return true;
  }
  static const char* name() { return "number"; }
};

template <>
struct ValueTraits<std::string> {
  static Value to(const std::string& s) { return s; }
  static bool from(const Value& v, std::string& out, ValueContext&, std::string& err) {
    if (!v.isString()) return err = "expected text", false;
    out = v.asString();
    return true;
  }
  static const char* name() { return "text"; }
};

namespace detail {
bool floatsFrom(const Value& v, float* out, size_t n, std::string& err);
Value floatsTo(const float* in, size_t n);
}  // namespace detail

template <int N>
struct ValueTraits<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static Value to(const V& v) { return detail::floatsTo(&v[0], N); }
  static bool from(const Value& v, V& out, ValueContext&, std::string& err) {
    return detail::floatsFrom(v, &out[0], N, err);
  }
  static const char* name() { return N == 2 ? "vector2" : N == 3 ? "vector3" : "vector4"; }
};

template <>
struct ValueTraits<Quat> {
  static Value to(const Quat& q) {
    const float f[4] = {q.x, q.y, q.z, q.w};
    return detail::floatsTo(f, 4);
  }
  static bool from(const Value& v, Quat& out, ValueContext&, std::string& err) {
    float f[4];
    if (!detail::floatsFrom(v, f, 4, err)) return false;
    out = Quat(f[3], f[0], f[1], f[2]);
    return true;
  }
  static const char* name() { return "quaternion"; }
};

template <>
struct ValueTraits<Color> {
  static Value to(const Color& c) {
    const float f[4] = {c.r, c.g, c.b, c.a};
    return detail::floatsTo(f, 4);
  }
  /// Accepts [r, g, b, a], [r, g, b], "#RRGGBB" or "#RRGGBBAA".
  static bool from(const Value& v, Color& out, ValueContext&, std::string& err);
  static const char* name() { return "colour"; }
};

template <class T>
struct ValueTraits<std::vector<T>> {
  static Value to(const std::vector<T>& list) {
    Value::Array a;
    a.reserve(list.size());
    for (const auto& e : list) a.push_back(ValueTraits<T>::to(e));
    return a;
  }
  static bool from(const Value& v, std::vector<T>& out, ValueContext& ctx, std::string& err) {
    if (!v.isArray()) return err = "expected a list", false;
    const Value::Array& items = v.asArray();
    std::vector<T> tmp;
    tmp.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      T e{};
      if (!ValueTraits<T>::from(items[i], e, ctx, err)) {
        err = "[" + std::to_string(i) + "]: " + err;
        return false;
      }
      tmp.push_back(std::move(e));
    }
    out = std::move(tmp);
    return true;
  }
  static const char* name() { return "list"; }
};

/// Names of an enumeration's values, for content files: specialise with
/// `static constexpr std::array<std::pair<std::string_view, E>, N> values{...}`.
template <class E>
struct EnumNames;

template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static Value to(E e) {
    for (const auto& [n, val] : EnumNames<E>::values)
      if (val == e) return std::string(n);
    return static_cast<std::int64_t>(e);
  }
  static bool from(const Value& v, E& out, ValueContext&, std::string& err) {
    if (v.isString()) {
      for (const auto& [n, val] : EnumNames<E>::values)
        if (n == v.asString()) return out = val, true;
      std::string names;
      for (const auto& [n, val] : EnumNames<E>::values) names += (names.empty() ? "" : ", ") + std::string(n);
      return err = "unknown value \"" + v.asString() + "\" (one of: " + names + ")", false;
    }
    if (v.isInt()) {
      for (const auto& [n, val] : EnumNames<E>::values)
        if (static_cast<std::int64_t>(val) == v.asInt()) return out = val, true;
      return err = "no enumeration value " + std::to_string(v.asInt()), false;
    }
    return err = "expected an enumeration name", false;
  }
  static const char* name() { return "enumeration"; }
};

/// A set of layers 0..31.
struct LayerMask {
  std::uint32_t bits = 0xffffffffu;
  constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  static constexpr LayerMask of(std::initializer_list<int> layers) {
    LayerMask m{0};
    for (int l : layers) m.bits |= 1u << l;
    return m;
  }
  friend bool operator==(LayerMask, LayerMask) = default;
};

template <>
struct ValueTraits<LayerMask> {
  static Value to(LayerMask m) { return static_cast<std::int64_t>(m.bits); }
  /// Accepts a bit mask or a list of layer numbers.
  static bool from(const Value& v, LayerMask& out, ValueContext&, std::string& err);
  static const char* name() { return "layer mask"; }
};

/// Assets (meshes, materials, textures, templates...) are held as shared pointers.
template <class T>
struct ValueTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static Value to(const std::shared_ptr<T>& a) { return a ? Value(a->path()) : Value(); }
  static bool from(const Value& v, std::shared_ptr<T>& out, ValueContext& ctx, std::string& err) {
    if (v.isNull()) return out.reset(), true;
    if (!v.isString()) return err = "expected an asset path", false;
    auto a = ctx.asset(v.asString(), typeid(T), err);
    if (!a) return false;
    out = std::static_pointer_cast<T>(a);
    return true;
  }
  static const char* name() { return "asset"; }
};

}  // namespace engine
