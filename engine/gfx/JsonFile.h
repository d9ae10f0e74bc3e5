#pragma once
// Internal to the gfx asset readers: reading a JSON file, checking its format line, and
// JSON to Values (the content module's conversion, so colours and vectors read as in scenes).
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/JsonValue.h"

namespace engine::gfx::detail {

/// Reads and parses a content file (inside the content root, a regular file, bounded in size
/// and depth); fills `error` ("PATH: what") on failure.
bool readJsonFile(const std::string& contentPath, nlohmann::json& out, std::string& error);
using content::toValue;
/// Checks `"format": expected`; fills `error` ("NAME: /format: ...") otherwise.
bool checkFormat(const nlohmann::json& j, const char* expected, const std::string& shownName,
                 std::string& error);
/// The folder part of a content path ("meshes/a.json" gives "meshes/").
std::string folderOf(const std::string& contentPath);

}  // namespace engine::gfx::detail
