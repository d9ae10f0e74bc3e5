#include "engine/gfx/JsonFile.h"

#include <fstream>
#include <sstream>

namespace engine::gfx::detail {

bool readJsonFile(const std::string& file, const std::string& shownName, nlohmann::json& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = shownName + ": cannot open the file";
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  try {
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    error = shownName + ": /: not valid JSON (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
    return false;
  }
  return true;
}

bool checkFormat(const nlohmann::json& j, const char* expected, const std::string& shownName, std::string& error) {
  if (!j.is_object()) {
    error = shownName + ": /: expected a JSON object";
    return false;
  }
  auto f = j.find("format");
  if (f == j.end() || !f->is_string() || f->get<std::string>() != expected) {
    error = shownName + ": /format: expected \"" + expected + "\"";
    return false;
  }
  return true;
}

std::string folderOf(const std::string& contentPath) {
  const size_t slash = contentPath.find_last_of('/');
  return slash == std::string::npos ? std::string() : contentPath.substr(0, slash + 1);
}

}  // namespace engine::gfx::detail
