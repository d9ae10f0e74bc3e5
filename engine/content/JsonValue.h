#pragma once
// JSON <-> engine::Value. Included only by the content module and the runner.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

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

// Writing content files ------------------------------------------------------------------
// Tools that save content (the editor, `oreisles palette`) write one layout: keys in the
// document's own order, one space of indent per level, one value per line, a final newline
// (the layout tools/gen_levels.py writes too). Text read and written back unchanged
// therefore keeps every byte.

/// The content layout of a document.
std::string contentText(const nlohmann::ordered_json& document);
/// A float field's value as the shortest decimal that reads back as the same float, and as
/// an integer when it is whole, so saved files carry no float noise ("0.3", not
/// "0.30000001192092896").
nlohmann::ordered_json floatJson(double value);
/// Writes through a temporary file beside `file` and a rename: a failed write leaves the
/// old file whole. `error` starts with the file name.
bool writeTextFile(const std::string& file, const std::string& text, std::string& error);

}  // namespace engine::content
