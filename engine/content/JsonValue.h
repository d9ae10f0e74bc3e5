#pragma once
// JSON <-> engine::Value. Included only by the content module and the runner.
#include "engine/core/Value.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace engine::content {

/// The deepest nesting of arrays and objects a content file, script or value may use. Real
/// content stays below 20; the bound keeps the recursive readers (values, objects, dumps)
/// well inside the stack.
inline constexpr int kMaxJsonDepth = 200;

/// Parses JSON text nested at most kMaxJsonDepth deep. On failure fills `error` with
/// "not valid JSON (line L, column C)" or "nested deeper than 200 levels (line L, column C)"
/// (the caller adds the file name and "/: ").
bool parseJson(std::string_view text, nlohmann::json& out, std::string& error);

/// A JSON value as a Value. The value must come from parseJson (its depth is bounded).
Value toValue(const nlohmann::json& j);
/// Object and component references become their names ("#uid" is not meaningful outside
/// a run), so traces stay readable.
nlohmann::json toJson(const Value& v);
/// Escapes a key for a JSON pointer ("~" -> "~0", "/" -> "~1").
std::string pointerToken(const std::string& key);

}  // namespace engine::content
