#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Assets.h"
#include "engine/core/Files.h"

namespace engine {

std::optional<std::string> Resources::find(std::string_view name) {
  namespace fs = std::filesystem;
  // A name stays inside the resources folder: no absolute paths, no "..".
  if (name.empty() || name.front() == '/') return std::nullopt;
  for (const auto& part : fs::path(std::string(name)))
    if (part == "..") return std::nullopt;
  const fs::path dir = Assets::resolvePath("Resources");
  const fs::path base = dir / std::string(name);
  std::error_code ec;
  if (!fs::is_directory(base.parent_path(), ec)) return std::nullopt;
  std::optional<std::string> best;
  for (const auto& entry : fs::directory_iterator(base.parent_path(), ec)) {
    if (!entry.is_regular_file()) continue;
    if (entry.path().stem() == base.filename() && entry.path().extension() != ".meta") {
      // Several files may share the stem; take the first in name order.
      if (!best || entry.path().string() < *best) best = entry.path().string();
    }
  }
  return best;
}

std::optional<std::vector<std::uint8_t>> Resources::loadBytes(std::string_view name) {
  auto path = find(name);
  if (!path) return std::nullopt;
  // Found by name in the resources folder, read like any content file: inside the content
  // folder by its real path, regular, bounded.
  std::string bytes, error;
  if (!files::insideFolder(*path, Assets::resolvePath("")) || !Assets::readFile(*path, *path, bytes, error))
    return std::nullopt;
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::optional<std::string> Resources::loadText(std::string_view name) {
  auto bytes = loadBytes(name);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace engine
