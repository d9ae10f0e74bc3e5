/*
 * Turns content paths into shared assets and file text. Loading goes through one process-wide
 * table holding both the loaders by type and the finished assets by path and type, so a type's
 * loader must be registered before its first load. Reading is separate from that cache: a path is
 * checked by name, joined to the running engine's content root, checked again as a real location,
 * and only then read under a size limit. Failures come back as a null or false result with the
 * error text filled in.
 */
#include "engine/core/Assets.h"

#include <map>
#include <string_view>
#include <unordered_map>

#include "engine/core/Files.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {
// Cache keys by path and kind; looked up by a view of the path, so that a hit (every copy
// of a template naming its assets) allocates nothing.
struct KeyLess {
  using is_transparent = void;
  // Templated so that a stored string key and a string_view key compare directly; both orders must
  // agree, path first and type second.
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    const std::string_view pa(a.first), pb(b.first);
    return pa < pb || (pa == pb && a.second < b.second);
  }
};
struct AssetTable {
  std::unordered_map<std::type_index, Assets::Loader> loaders;
  std::map<std::pair<std::string, std::type_index>, std::shared_ptr<Asset>, KeyLess> cache;
};
// Built on the first call, so loaders can be registered from other files' static initialisers
// whatever order those run in.
AssetTable& registry() {
  static AssetTable r;
  return r;
}
}  // namespace

void Assets::registerLoader(std::type_index type, Loader loader) {
  registry().loaders[type] = std::move(loader);
}

// The '@' is dropped before the look-up, so "@meshes/rock.json" and "meshes/rock.json" share one
// entry. A failed load is not cached, and the next call runs the loader again.
std::shared_ptr<Asset> Assets::load(std::string_view path, std::type_index type, std::string& error) {
  if (!path.empty() && path[0] == '@') path.remove_prefix(1);
  AssetTable& r = registry();
  auto cached = r.cache.find(std::pair<std::string_view, std::type_index>(path, type));
  if (cached != r.cache.end()) return cached->second;
  const std::string key(path);
  auto loader = r.loaders.find(type);
  if (loader == r.loaders.end()) {
    error = "no loader for assets of this kind (\"" + key + "\")";
    return nullptr;
  }
  auto asset = loader->second(key, error);
  if (!asset) return nullptr;
  // A path the loader set itself is kept. Otherwise "primitive:cube" stays as it is, while
  // "meshes/rock.json" becomes "@meshes/rock.json".
  if (asset->path().empty()) asset->setPath(key.find(':') != std::string::npos ? key : "@" + key);
  r.cache.emplace(std::make_pair(key, type), asset);
  return asset;
}

// Loaders stay registered, and assets still held elsewhere live on through their shared pointers.
void Assets::clearCache() { registry().cache.clear(); }

std::string Assets::contentRoot() {
  return Runtime::exists() ? Runtime::current().contentRoot() : std::string();
}

// Only joins text and checks nothing: absolute paths, and any path when no root is set, come back
// without the root.
std::string Assets::resolvePath(std::string_view contentPath) {
  std::string p(contentPath);
  if (!p.empty() && p[0] == '@') p.erase(0, 1);
  const std::string& root = Runtime::exists() ? Runtime::current().contentRoot() : std::string();
  if (root.empty() || (!p.empty() && p[0] == '/')) return p;
  return root + "/" + p;
}

bool Assets::contentFile(std::string_view contentPath, std::string& file, std::string& error) {
  std::string name(contentPath);
  if (!name.empty() && name[0] == '@') name.erase(0, 1);
  bool escapes = name.empty() || name[0] == '/';
  // Compares whole parts between slashes: "a/../b" is refused at its second part, while "a..b"
  // passes.
  for (size_t start = 0; !escapes;) {
    const size_t end = name.find('/', start);
    if (name.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
      escapes = true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (escapes) return error = name + ": content paths stay inside the content folder", false;
  file = resolvePath(name);
  // Names alone do not tell: a link inside the content folder may point anywhere.
  if (!files::insideFolder(file, contentRoot()))
    return error = name + ": content paths stay inside the content folder", false;
  return true;
}

bool Assets::readText(std::string_view contentPath, std::string& text, std::string& error,
                      std::uintmax_t maxBytes) {
  std::string file;
  if (!contentFile(contentPath, file, error)) return false;
  std::string name(contentPath);
  if (!name.empty() && name[0] == '@') name.erase(0, 1);
  return readFile(file, name, text, error, maxBytes);
}

bool Assets::checkFile(const std::string& file, const std::string& shownName, std::uintmax_t& size,
                       std::string& error, std::uintmax_t maxBytes) {
  return files::checkRegular(file, shownName, maxBytes, size, error);
}

bool Assets::readFile(const std::string& file, const std::string& shownName, std::string& text,
                      std::string& error, std::uintmax_t maxBytes) {
  return files::readRegular(file, shownName, maxBytes, text, error);
}

}  // namespace engine
