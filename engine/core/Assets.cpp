#include "engine/core/Assets.h"

#include "engine/core/Engine.h"

#include <map>
#include <unordered_map>

namespace engine {
namespace {
struct Registry {
  std::unordered_map<std::type_index, Assets::Loader> loaders;
  std::map<std::pair<std::string, std::type_index>, std::shared_ptr<Asset>> cache;
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

void Assets::registerLoader(std::type_index type, Loader loader) { registry().loaders[type] = std::move(loader); }

std::shared_ptr<Asset> Assets::load(std::string_view path, std::type_index type, std::string& error) {
  std::string key(path);
  if (!key.empty() && key[0] == '@') key.erase(0, 1);
  Registry& r = registry();
  auto cached = r.cache.find({key, type});
  if (cached != r.cache.end()) return cached->second;
  auto loader = r.loaders.find(type);
  if (loader == r.loaders.end()) {
    error = "no loader for assets of this kind (\"" + key + "\")";
    return nullptr;
  }
  auto asset = loader->second(key, error);
  if (!asset) return nullptr;
  if (asset->path().empty()) asset->setPath(key.find(':') != std::string::npos ? key : "@" + key);
  r.cache.emplace(std::make_pair(key, type), asset);
  return asset;
}

void Assets::clearCache() { registry().cache.clear(); }

std::string Assets::resolvePath(std::string_view contentPath) {
  std::string p(contentPath);
  if (!p.empty() && p[0] == '@') p.erase(0, 1);
  const std::string& root = Engine::exists() ? Engine::current().contentRoot() : std::string();
  if (root.empty() || (!p.empty() && p[0] == '/')) return p;
  return root + "/" + p;
}

}  // namespace engine
