/*
 * Parses JSON assets and checks their format line, reporting parse and format failures as a name,
 * a place in the document and a reason.
 */
#include "engine/gfx/JsonFile.h"

#include "engine/core/Assets.h"

namespace engine::gfx::detail {

bool readJsonFile(const std::string& contentPath, nlohmann::json& out, std::string& error) {
  std::string text;
  if (!Assets::readText(contentPath, text, error)) return false;
  if (content::parseJson(text, out, error)) return true;
  // Only parse errors get the path added here; read errors pass through unchanged.
  error = contentPath + ": /: " + error;
  return false;
}

bool checkFormat(const nlohmann::json& j, const char* expected, const std::string& shownName,
                 std::string& error) {
  if (!j.is_object()) {
    error = shownName + ": /: expected a JSON object";
    return false;
  }
  auto f = j.find("format");
  // The order matters: get would throw on a non-string value.
  if (f == j.end() || !f->is_string() || f->get<std::string>() != expected) {
    error = shownName + ": /format: expected \"" + expected + "\"";
    return false;
  }
  return true;
}

std::string folderOf(const std::string& contentPath) {
  const size_t slash = contentPath.find_last_of('/');
  // Keeps the slash, so a file name can be appended directly; "a.json" gives "".
  return slash == std::string::npos ? std::string() : contentPath.substr(0, slash + 1);
}

}  // namespace engine::gfx::detail
