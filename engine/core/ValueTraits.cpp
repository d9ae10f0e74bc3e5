/*
 * Turns Values into engine types, covering live object and component references, asset paths,
 * number lists, colours and layer masks. The `from` functions return false for a value they
 * refuse. The ValueContext methods here resolve live pointers only, so text such as "#id" needs a
 * subclass that overrides them. Vectors, quaternions and colours share floatsFrom, which leaves
 * the range check to the float trait.
 */
#include "engine/core/ValueTraits.h"

#include <cctype>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

Object* ValueContext::object(const Value& v, std::string& error) {
  // A null value or a null live pointer returns null and leaves `error` alone, while other kinds
  // return null with a message, so a caller has to look at both.
  if (v.isNull()) return nullptr;
  if (v.kind() == Value::Kind::Object) return v.asObject();
  if (v.kind() == Value::Kind::Component) return v.asComponent() ? &v.asComponent()->object() : nullptr;
  error = v.isString() ? "cannot resolve reference \"" + v.asString() + "\" here"
                       : "expected an object reference";
  return nullptr;
}

Component* ValueContext::component(const Value& v, const TypeInfo& wanted, std::string& error) {
  // A live component is returned as it stands; `wanted` counts only when the value names an
  // object.
  if (v.kind() == Value::Kind::Component) return v.asComponent();
  Object* o = object(v, error);
  if (!o) return nullptr;
  Component* c = o->getComponent(wanted);
  if (!c) error = "object \"" + o->name() + "\" has no " + wanted.name();
  return c;
}

std::shared_ptr<Asset> ValueContext::asset(std::string_view path, std::type_index type, std::string& error) {
  // Text goes on to the loader when it starts with "@" or holds a colon, so "primitive:cube"
  // passes and a bare "cube" is refused.
  if (!path.empty() && path[0] != '@' && path.find(':') == std::string_view::npos) {
    error = "expected an asset path \"@...\", got \"" + std::string(path) + "\"";
    return nullptr;
  }
  return Assets::load(path, type, error);
}

namespace detail {

bool floatsFrom(const Value& v, float* out, size_t n, std::string& err) {
  if (!v.isArray() || v.asArray().size() != n) {
    err = "expected a list of " + std::to_string(n) + " numbers";
    return false;
  }
  // Elements are written to `out` as they pass, so a failure at index 2 leaves the first two
  // already changed.
  for (size_t i = 0; i < n; ++i) {
    if (!v.asArray()[i].isNumber()) {
      err = "expected a list of " + std::to_string(n) + " numbers";
      return false;
    }
    ValueContext ctx;
    if (!ValueTraits<float>::from(v.asArray()[i], out[i], ctx, err)) return false;
  }
  return true;
}

Value floatsTo(const float* in, size_t n) {
  Value::Array a;
  a.reserve(n);
  for (size_t i = 0; i < n; ++i) a.emplace_back(static_cast<double>(in[i]));
  return a;
}

}  // namespace detail

bool ValueTraits<Color>::from(const Value& v, Color& out, ValueContext&, std::string& err) {
  if (v.isString()) {
    const std::string& s = v.asString();
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float ch[4] = {1, 1, 1, 1};
      // Each step reads two digits after the '#': "#FF8000" gives 255, 128 and 0, so 1.0, about
      // 0.502 and 0.0. Seven characters stop after three channels, which leaves alpha at its
      // initial 1.
      for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
        if (hi < 0 || lo < 0) return err = "bad colour \"" + s + "\"", false;
        ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      out = {ch[0], ch[1], ch[2], ch[3]};
      return true;
    }
    return err = "bad colour \"" + s + "\" (expected #RRGGBB or #RRGGBBAA)", false;
  }
  if (v.isArray() && v.asArray().size() == 3) {
    float f[3];
    if (!detail::floatsFrom(v, f, 3, err)) return false;
    out = {f[0], f[1], f[2], 1};
    return true;
  }
  float f[4];
  if (!detail::floatsFrom(v, f, 4, err)) return err = "expected a colour [r, g, b, a] or \"#RRGGBB\"", false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

bool ValueTraits<LayerMask>::from(const Value& v, LayerMask& out, ValueContext&, std::string& err) {
  if (v.isInt()) {
    if (v.asInt() < 0 || v.asInt() > static_cast<std::int64_t>(UINT32_MAX))
      return err = "a layer mask is 0 to 4294967295", false;
    out.bits = static_cast<std::uint32_t>(v.asInt());
    return true;
  }
  if (v.isArray()) {
    // Collected in a local mask so that a bad element leaves `out` untouched. The list [0, 3]
    // gives bits 1 + 8 = 9, and an empty list gives a mask with no layers.
    LayerMask m{0};
    for (const Value& e : v.asArray()) {
      if (!e.isInt() || e.asInt() < 0 || e.asInt() > 31) return err = "layer numbers are 0 to 31", false;
      m.bits |= 1u << e.asInt();
    }
    out = m;
    return true;
  }
  return err = "expected a layer mask (integer or list of layers)", false;
}

bool ValueTraits<Ref<Object>>::from(const Value& v, Ref<Object>& out, ValueContext& ctx, std::string& err) {
  // Null is a valid value that clears the reference; past this line a null object means failure.
  if (v.isNull()) return out.reset(), true;
  Object* o = ctx.object(v, err);
  if (!o) return false;
  out = o;
  return true;
}

}  // namespace engine
