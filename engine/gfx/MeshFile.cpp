// Mesh assets: the built-in primitives, "oreisles-mesh/1" files and glTF files.
//   { "format": "oreisles-mesh/1", "name": "Rock",
//     "positions": [x, y, z, ...] or [[x, y, z], ...], "normals": ..., "colors": [r, g, b, a, ...]
//     or [[r, g, b, a], ...] or ["#RRGGBB", ...], "uv0": ..., "uv1": ..., "indices": [0, 1, 2, ...],
//     "recalculateNormals": false }
#include <algorithm>
#include <map>

#include "engine/core/Assets.h"
#include "engine/core/Mesh.h"
#include "engine/gfx/AssetFiles.h"
#include "engine/gfx/JsonFile.h"
#include "engine/gfx/Primitives.h"

namespace engine::gfx {
namespace {

// Reads N-float tuples given flat or nested; colours may also be "#RRGGBB" strings.
template <int N>
bool readTuples(const nlohmann::json& j, std::vector<glm::vec<N, float, glm::defaultp>>& out,
                const std::string& where, std::string& error) {
  if (!j.is_array()) return error = where + ": expected a list", false;
  out.clear();
  ValueContext ctx;
  // The first entry decides the layout for the whole list. An empty list takes the nested path
  // below and succeeds with no tuples.
  if (!j.empty() && j[0].is_number()) {
    // With N = 3, nine numbers make three tuples and ten are refused.
    if (j.size() % N != 0)
      return error = where + ": a flat list needs a multiple of " + std::to_string(N) + " numbers", false;
    out.resize(j.size() / N);
    for (size_t i = 0; i < j.size(); ++i) {
      std::string err;
      // Entry i lands in tuple i / N, component i % N: for N = 3, entry 7 is component 1 of tuple
      // 2.
      if (!ValueTraits<float>::from(detail::toValue(j[i]), out[i / N][static_cast<int>(i % N)], ctx, err))
        return error = where + "/" + std::to_string(i) + ": " + err, false;
    }
    return true;
  }
  out.reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    glm::vec<N, float, glm::defaultp> v(0);
    std::string err;
    // Four-component tuples are read as colours, which is what lets a list hold "#RRGGBB" strings.
    if constexpr (N == 4) {
      Color c;
      if (!ValueTraits<Color>::from(detail::toValue(j[i]), c, ctx, err))
        return error = where + "/" + std::to_string(i) + ": " + err, false;
      v = c.vec();
    } else {
      if (!ValueTraits<glm::vec<N, float, glm::defaultp>>::from(detail::toValue(j[i]), v, ctx, err))
        return error = where + "/" + std::to_string(i) + ": " + err, false;
    }
    out.push_back(v);
  }
  return true;
}

std::shared_ptr<Mesh> loadMeshJson(const std::string& path, std::string& error) {
  nlohmann::json j;
  if (!detail::readJsonFile(path, j, error)) return nullptr;
  if (!detail::checkFormat(j, "oreisles-mesh/1", path, error)) return nullptr;
  auto m = std::make_shared<Mesh>();
  // Only noted while reading, because normals need both positions and indices and the keys may
  // come in any order.
  bool recalc = false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const std::string where = path + ": /" + key;
    if (key == "format") continue;
    if (key == "name") {
      if (!it->is_string()) return error = where + ": expected text", nullptr;
      m->name = it->get<std::string>();
    } else if (key == "positions" || key == "normals") {
      if (!readTuples<3>(*it, key == "positions" ? m->positions : m->normals, where, error)) return nullptr;
    } else if (key == "uv0" || key == "uv1") {
      if (!readTuples<2>(*it, key == "uv0" ? m->uv0 : m->uv1, where, error)) return nullptr;
    } else if (key == "colors") {
      // readTuples fills plain vectors, so colours pass through a temporary list before they
      // become Color values.
      std::vector<Vec4> c;
      if (!readTuples<4>(*it, c, where, error)) return nullptr;
      m->colors.clear();
      for (const Vec4& v : c) m->colors.push_back(Color::fromVec(v));
    } else if (key == "indices") {
      if (!it->is_array()) return error = where + ": expected a list of vertex indices", nullptr;
      m->indices.reserve(it->size());
      for (size_t i = 0; i < it->size(); ++i) {
        const auto& e = (*it)[i];
        // Negative and fractional numbers fail the unsigned test. The size is compared in 64 bits
        // before narrowing, so 4294967296 is refused instead of wrapping to 0.
        if (!e.is_number_unsigned() || e.get<std::uint64_t>() > UINT32_MAX)
          return error = where + "/" + std::to_string(i) + ": expected a vertex index (0 to 4294967295)",
                 nullptr;
        m->indices.push_back(e.get<std::uint32_t>());
      }
    } else if (key == "recalculateNormals") {
      if (!it->is_boolean()) return error = where + ": expected a bool", nullptr;
      recalc = it->get<bool>();
    } else {
      error = where +
              ": unknown key (expected format, name, positions, normals, colors, uv0, uv1, indices, "
              "recalculateNormals)";
      return nullptr;
    }
  }
  std::string why;
  // Checked once every list is in, since the lists can only be compared with each other then.
  if (!m->validate(why)) {
    error = path + ": " + why;
    return nullptr;
  }
  // Overwrites any normals the file gave.
  if (recalc) m->recalculateNormals();
  return m;
}

// Ignores case in `s` only, so the suffix must be passed in lower case: "Rock.GLB" matches ".glb".
// Comparing from the back needs the length test first, or a short `s` would be read past its
// start.
bool endsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         std::equal(suffix.rbegin(), suffix.rend(), s.rbegin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Mesh sources by prefix (registerMeshSource).
std::map<std::string, MeshSource>& meshSources() {
  // Built on the first call, so a source can be registered during static initialisation of another
  // file without depending on the order.
  static std::map<std::string, MeshSource> sources;
  return sources;
}

}  // namespace

void registerMeshSource(const std::string& prefix, MeshSource load) {
  // Registering a prefix again replaces its earlier loader.
  meshSources()[prefix] = std::move(load);
}

// Tries registered prefixes, then built-in primitives, then the file extension. The order matters:
// a source registered as "primitive" would take over the built-in names.
std::shared_ptr<Mesh> loadMeshAsset(const std::string& path, std::string& error) {
  // The text before the first colon picks the source and the rest goes to its loader. A prefix
  // nobody registered falls through to the checks below.
  if (const size_t colon = path.find(':'); colon != std::string::npos)
    if (auto it = meshSources().find(path.substr(0, colon)); it != meshSources().end()) {
      auto m = it->second(std::string_view(path).substr(colon + 1), error);
      if (!m) error = path + ": " + error;
      return m;
    }
  if (path.rfind("primitive:", 0) == 0) {
    // 10 is the length of "primitive:", so makePrimitive gets only the name after it.
    auto m = makePrimitive(std::string_view(path).substr(10));
    if (!m) error = "unknown built-in mesh \"" + path + "\" (primitive: one of " + primitiveNames() + ")";
    return m;
  }
  if (endsWith(path, ".gltf") || endsWith(path, ".glb")) {
#ifdef ORE_NO_GLTF
    // The page has no glTF reader; its content packer turns glTF files away at build time.
    error = path + ": this build reads no glTF meshes";
    return nullptr;
#else
    std::string file;
    std::uintmax_t size = 0;
    // The asset path is first turned into a file name, then that file is checked; the reader runs
    // only if both succeed.
    if (!Assets::contentFile(path, file, error) || !Assets::checkFile(file, path, size, error))
      return nullptr;
    auto m = loadGltfMesh(file, error);
    if (!m) error = path + ": " + error;
    return m;
#endif
  }
  if (endsWith(path, ".json")) return loadMeshJson(path, error);
  error = path + ": a mesh is \"primitive:NAME\", a .json mesh file or a .gltf / .glb file";
  return nullptr;
}

}  // namespace engine::gfx
