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
  std::stringstream text;
  text << in.rdbuf();
  try {
    out = nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::parse_error& e) {
    error = shownName + ": not valid JSON (byte " + std::to_string(e.byte) + ")";
    return false;
  }
  return true;
}

Value toValue(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::boolean: return j.get<bool>();
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return j.get<std::int64_t>();
    case nlohmann::json::value_t::number_float: return j.get<double>();
    case nlohmann::json::value_t::string: return j.get<std::string>();
    case nlohmann::json::value_t::array: {
      Value::Array a;
      a.reserve(j.size());
      for (const auto& e : j) a.push_back(toValue(e));
      return a;
    }
    case nlohmann::json::value_t::object: {
      Value::Map m;
      for (auto it = j.begin(); it != j.end(); ++it) m.push_back({it.key(), toValue(it.value())});
      return m;
    }
    default: return {};
  }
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
