#pragma once
// Internal to the gfx asset readers: reading a JSON file and turning JSON into Values, so
// that field conversions (colours, vectors) are the same as in scene files.
#include "engine/core/Value.h"

#include <nlohmann/json.hpp>

#include <string>

namespace engine::gfx::detail {

/// Parses the file at a file system path; fills `error` ("FILE: what") on failure.
bool readJsonFile(const std::string& file, const std::string& shownName, nlohmann::json& out, std::string& error);
Value toValue(const nlohmann::json& j);
/// Checks `"format": expected`; fills `error` ("NAME: /format: ...") otherwise.
bool checkFormat(const nlohmann::json& j, const char* expected, const std::string& shownName, std::string& error);
/// The folder part of a content path ("meshes/a.json" gives "meshes/").
std::string folderOf(const std::string& contentPath);

}  // namespace engine::gfx::detail
