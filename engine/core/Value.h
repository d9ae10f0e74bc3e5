#pragma once
// A small dynamic value: what reflection reads from and writes to component fields.
//
// The content loader turns JSON into Values, the scenario runner sets and watches fields
// through them, and template copying moves field values between components with them.
// Kept free of any JSON library so that component headers stay light.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Object;
class Component;

class Value {
 public:
  struct Member;
  using Array = std::vector<Value>;
  using Map = std::vector<Member>;  // insertion-ordered
  /// A live reference, as produced when copying objects at run time.
  struct ObjectPtr {
    Object* ptr = nullptr;
  };
  struct ComponentPtr {
    Component* ptr = nullptr;
  };

  enum class Kind { Null, Bool, Int, Float, String, Array, Map, Object, Component };

  Value();
  ~Value();
  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  Value(std::nullptr_t);
  Value(bool b);
  Value(int i);
  Value(std::int64_t i);
  Value(float f);
  Value(double d);
  Value(const char* s);
  Value(std::string s);
  Value(std::string_view s);
  Value(Array a);
  Value(Map m);
  Value(ObjectPtr o);
  Value(ComponentPtr c);

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isBool() const { return kind() == Kind::Bool; }
  bool isInt() const { return kind() == Kind::Int; }
  bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Float; }
  bool isString() const { return kind() == Kind::String; }
  bool isArray() const { return kind() == Kind::Array; }
  bool isMap() const { return kind() == Kind::Map; }

  bool asBool() const { return std::get<bool>(v_); }
  std::int64_t asInt() const {
    return isInt() ? std::get<std::int64_t>(v_) : static_cast<std::int64_t>(std::get<double>(v_));
  }
  double asDouble() const {
    return isInt() ? static_cast<double>(std::get<std::int64_t>(v_)) : std::get<double>(v_);
  }
  const std::string& asString() const { return std::get<std::string>(v_); }
  const Array& asArray() const { return std::get<Array>(v_); }
  Array& asArray() { return std::get<Array>(v_); }
  const Map& asMap() const { return std::get<Map>(v_); }
  Object* asObject() const { return std::get<ObjectPtr>(v_).ptr; }
  Component* asComponent() const { return std::get<ComponentPtr>(v_).ptr; }

  /// Member of a map by key, or null when absent or when this is not a map.
  const Value* find(std::string_view key) const;

  /// A short human-readable name of the kind ("number", "text", ...), for error messages.
  static const char* kindName(Kind k);

  friend bool operator==(const Value& a, const Value& b);

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Map, ObjectPtr, ComponentPtr>
      v_;
};

struct Value::Member {
  std::string key;
  Value value;
};

}  // namespace engine
