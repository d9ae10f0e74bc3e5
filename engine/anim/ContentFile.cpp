/*
 * Passes JSON text to the content parser and puts the root path "/: " before its error.
 */
#include "engine/anim/ContentFile.h"

#include "engine/content/JsonValue.h"

namespace engine::anim {

bool parseJson(const std::string& text, nlohmann::json& out, std::string& error) {
  if (content::parseJson(text, out, error)) return true;
  error = "/: " + error;
  return false;
}

}  // namespace engine::anim
