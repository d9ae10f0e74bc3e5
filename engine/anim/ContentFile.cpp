#include "engine/anim/ContentFile.h"

#include <nlohmann/json.hpp>

namespace engine::anim {

bool parseJson(const std::string& text, nlohmann::json& out, std::string& error) {
  try {
    out = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    error = std::string("/: not valid JSON (") + e.what() + ")";
    return false;
  }
}

}  // namespace engine::anim
