/*
 * Builds, searches, names and compares values that hold one of several kinds. Constructors widen
 * their input to the stored type, int to 64 bits and float to double, so the comparison has few
 * cases to tell apart.
 */
#include "engine/core/Value.h"

namespace engine {

// Out of line: Map's element type is complete only after the class.
Value::Value() = default;
Value::~Value() = default;
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::Value(std::nullptr_t) {}
Value::Value(Array a) : v_(std::move(a)) {}
Value::Value(bool b) : v_(b) {}
Value::Value(int i) : v_(static_cast<std::int64_t>(i)) {}
Value::Value(std::int64_t i) : v_(i) {}
// Widening is exact but does not restore decimals: 0.1f is stored as about 0.100000001 and differs
// from Value(0.1).
Value::Value(float f) : v_(static_cast<double>(f)) {}
Value::Value(double d) : v_(d) {}
// Without this overload a string literal would convert to bool. The pointer must not be null.
Value::Value(const char* s) : v_(std::string(s)) {}
Value::Value(std::string s) : v_(std::move(s)) {}
Value::Value(std::string_view s) : v_(std::string(s)) {}
Value::Value(ObjectPtr o) : v_(o) {}
Value::Value(ComponentPtr c) : v_(c) {}
Value::Value(Map m) : v_(std::move(m)) {}

// Scans in member order, so the first of duplicate keys wins. A null pointer means no such member
// or not a map; a member holding null still gives a pointer. The result points into this value's
// own map.
const Value* Value::find(std::string_view key) const {
  if (!isMap()) return nullptr;
  for (const Member& m : asMap())
    if (m.key == key) return &m.value;
  return nullptr;
}

const char* Value::kindName(Kind k) {
  switch (k) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return "bool";
    case Kind::Int:
      return "integer";
    case Kind::Float:
      return "number";
    case Kind::String:
      return "text";
    case Kind::Array:
      return "list";
    case Kind::Map:
      return "object";
    case Kind::Object:
      return "object reference";
    case Kind::Component:
      return "component reference";
  }
  return "?";
}

bool operator==(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) {
    // Two integers are compared as such, since doubles cannot tell 9007199254740992 from
    // 9007199254740993. Mixed kinds compare as doubles, so 1 equals 1.0.
    if (a.isInt() && b.isInt()) return a.asInt() == b.asInt();
    return a.asDouble() == b.asDouble();
  }
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Value::Kind::Null:
      return true;
    case Value::Kind::Bool:
      return a.asBool() == b.asBool();
    case Value::Kind::String:
      return a.asString() == b.asString();
    case Value::Kind::Array:
      return a.asArray() == b.asArray();
    case Value::Kind::Map: {
      const auto& x = a.asMap();
      const auto& y = b.asMap();
      if (x.size() != y.size()) return false;
      // Order counts: the same members in another order make a different map.
      for (size_t i = 0; i < x.size(); ++i)
        if (x[i].key != y[i].key || !(x[i].value == y[i].value)) return false;
      return true;
    }
    case Value::Kind::Object:
      return a.asObject() == b.asObject();
    case Value::Kind::Component:
      return a.asComponent() == b.asComponent();
    default:
      return false;
  }
}

}  // namespace engine
