#pragma once
// JSON <-> engine::Value. Included only by the content module and the runner.
#include "engine/core/Value.h"

#include <nlohmann/json.hpp>

#include <string>

namespace engine::content {

Value toValue(const nlohmann::json& j);
/// Object and component references become their names ("#uid" is not meaningful outside
/// a run), so traces stay readable.
nlohmann::json toJson(const Value& v);
/// Escapes a key for a JSON pointer ("~" -> "~0", "/" -> "~1").
std::string pointerToken(const std::string& key);

}  // namespace engine::content
