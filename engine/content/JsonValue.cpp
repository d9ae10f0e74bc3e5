/*
 * Converts between JSON text, nlohmann's document type and the engine's `Value`, and formats
 * content for writing. Reading goes through parseJson, which bounds the nesting before it parses,
 * and then toValue. The way back through toJson is lossy: floats are rounded, and objects and
 * components shrink to their names.
 */
#include "engine/content/JsonValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Component.h"
#include "engine/core/Files.h"
#include "engine/core/Object.h"

namespace engine::content {
namespace {

std::string lineAndColumn(std::string_view text, size_t byte) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "(line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
}

// The byte (1-based, as the parser counts) where nesting first passes the bound; 0 if never.
size_t tooDeepAt(std::string_view text) {
  // A plain scan that leaves validity to the parser. Brackets inside strings must not count, hence
  // the tracking of quotes and of escapes, without which \" would seem to end a string.
  int depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i + 1;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return 0;
}

}  // namespace

bool parseJson(std::string_view text, nlohmann::json& out, std::string& error) {
  // Checked first because toValue recurses once per level, so unbounded nesting could exhaust the
  // stack.
  if (const size_t at = tooDeepAt(text)) {
    error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels " + lineAndColumn(text, at + 1);
    return false;
  }
  try {
    // A throw here happens before the assignment, so `out` keeps its old value on failure.
    out = nlohmann::json::parse(text.begin(), text.end());
    return true;
  } catch (const nlohmann::json::exception& e) {
    // Only parse errors carry a byte position; others, such as a number too large for a double,
    // fall back to the library's message.
    const auto* parse = dynamic_cast<const nlohmann::json::parse_error*>(&e);
    error = parse ? "not valid JSON " + lineAndColumn(text, parse->byte)
                  : std::string("not valid JSON: ") + e.what();
    return false;
  }
}

Value toValue(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return {};
    case nlohmann::json::value_t::boolean:
      return j.get<bool>();
    case nlohmann::json::value_t::number_integer:
      return j.get<std::int64_t>();
    case nlohmann::json::value_t::number_unsigned: {
      const auto u = j.get<std::uint64_t>();
      // The parser stores non-negative integers as unsigned, so a plain 5 arrives here and becomes
      // an Int. Values from 2^63 up do not fit and become doubles, losing exactness.
      return u > static_cast<std::uint64_t>(INT64_MAX) ? Value(static_cast<double>(u))
                                                       : Value(static_cast<std::int64_t>(u));
    }
    case nlohmann::json::value_t::number_float:
      return j.get<double>();
    case nlohmann::json::value_t::string:
      return j.get<std::string>();
    case nlohmann::json::value_t::array: {
      Value::Array a;
      a.reserve(j.size());
      for (const auto& e : j) a.push_back(toValue(e));
      return a;
    }
    case nlohmann::json::value_t::object: {
      Value::Map m;
      m.reserve(j.size());
      // nlohmann::json keeps its keys sorted, so the entries come in key order, not in the order
      // of the text.
      for (auto it = j.begin(); it != j.end(); ++it) m.push_back({it.key(), toValue(it.value())});
      return m;
    }
    default:
      return {};
  }
}

nlohmann::json toJson(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null:
      return nullptr;
    case Value::Kind::Bool:
      return v.asBool();
    case Value::Kind::Int:
      return v.asInt();
    case Value::Kind::Float: {
      const double d = v.asDouble();
      // JSON has no NaN or infinity, so both become null.
      if (!std::isfinite(d)) return nullptr;
      // Floats from float fields carry noise in the last digits; round for stable traces.
      return std::round(d * 1e6) / 1e6;
    }
    case Value::Kind::String:
      return v.asString();
    case Value::Kind::Array: {
      auto a = nlohmann::json::array();
      for (const Value& e : v.asArray()) a.push_back(toJson(e));
      return a;
    }
    case Value::Kind::Map: {
      auto o = nlohmann::json::object();
      for (const auto& m : v.asMap()) o[m.key] = toJson(m.value);
      return o;
    }
    case Value::Kind::Object:
      // Written as a name only; reading it back through toValue gives a string, not a reference.
      return v.asObject() ? nlohmann::json(v.asObject()->name()) : nlohmann::json(nullptr);
    case Value::Kind::Component:
      return v.asComponent()
                 ? nlohmann::json(v.asComponent()->object().name() + "/" + v.asComponent()->typeInfo().name())
                 : nlohmann::json(nullptr);
  }
  return nullptr;
}

std::string contentText(const nlohmann::ordered_json& document) { return document.dump(1) + "\n"; }

// Gives the shortest decimal that still reads back as the same float: 0.1f yields 0.1, not
// 0.10000000149.
nlohmann::ordered_json floatJson(double value) {
  if (!std::isfinite(value)) return nullptr;
  const float f = static_cast<float>(value);
  // Whole numbers are stored as integers, so 3.0 is written as 3. The bound keeps the cast well
  // inside the int64 range.
  if (std::floor(f) == f && std::fabs(f) < 9.0e15f) return static_cast<std::int64_t>(f);
  char text[32];
  // Nine significant digits are enough for any float, so the loop ends with a text that
  // round-trips.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(f));
    if (std::strtof(text, nullptr) == f) break;
  }
  return std::strtod(text, nullptr);
}

bool writeTextFile(const std::string& file, const std::string& text, std::string& error) {
  return files::replaceFile(file, text, error, false);
}

// Escapes a key for use in a JSON Pointer. Going character by character keeps the ~ of an added ~1
// from being escaped again: "a/b~c" becomes "a~1b~0c".
std::string pointerToken(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

}  // namespace engine::content
