#pragma once
// JSON parsing for the module's content files (internal to engine/anim).
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine::anim {

/// Parses JSON; the error says where it broke.
bool parseJson(const std::string& text, nlohmann::json& out, std::string& error);

}  // namespace engine::anim
