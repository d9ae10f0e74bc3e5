// glTF meshes through tinygltf: every mesh of the default scene, placed by its node's
// transform, merged into one mesh. glTF is right-handed; the engine is left-handed, so z is
// mirrored and triangle winding reversed. Texture coordinates already have their origin at
// the top left, like the engine's.
#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/content/JsonValue.h"
#include "engine/core/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Mesh.h"
#include "engine/gfx/AssetFiles.h"

namespace engine::gfx {
namespace {

// What one glTF file may make: the merged mesh of a phone scene's largest prop stays far
// below this, while a file that places one mesh a hundred thousand times (or a mesh with
// millions of vertices) is refused before it takes the memory.
constexpr size_t kMaxGltfVertices = size_t(1) << 20;
constexpr size_t kMaxGltfIndices = size_t(3) << 20;
// Nodes walked in the scene hierarchy (a node may be named by many parents).
constexpr size_t kMaxGltfNodes = 100000;

// Whether `count` elements of `elementBytes`, `stride` apart, starting `offset` bytes in,
// lie inside `limit` bytes. No sum or product here can wrap, whatever the file says.
bool fits(size_t offset, size_t stride, size_t count, size_t elementBytes, size_t limit) {
  if (offset > limit) return false;
  if (count == 0) return true;
  if (elementBytes > limit - offset) return false;
  return stride == 0 || count - 1 <= (limit - offset - elementBytes) / stride;
}

// The bytes of an accessor's view, checked: `start` is where the accessor's data begins in
// its buffer and `data` the buffer. False (with `error`) when any offset or count reaches
// past the view or the buffer.
bool viewBytes(const tinygltf::Model& model, const tinygltf::Accessor& a, size_t elementBytes, size_t& stride,
               size_t& start, const std::vector<unsigned char>*& data, std::string& error) {
  if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model.bufferViews.size())
    return error = "accessor without a buffer view", false;
  const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
  if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size())
    return error = "bad buffer", false;
  data = &model.buffers[static_cast<size_t>(view.buffer)].data;
  stride = view.byteStride ? view.byteStride : elementBytes;
  if (!fits(view.byteOffset, 1, view.byteLength, 1, data->size()) ||
      !fits(a.byteOffset, stride, a.count, elementBytes, view.byteLength))
    return error = "accessor reaches past its buffer", false;
  start = view.byteOffset + a.byteOffset;
  return true;
}

bool skipImages(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                void*) {
  return true;
}

int componentCount(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR:
      return 1;
    case TINYGLTF_TYPE_VEC2:
      return 2;
    case TINYGLTF_TYPE_VEC3:
      return 3;
    case TINYGLTF_TYPE_VEC4:
      return 4;
    default:
      return 0;
  }
}

int componentSize(int componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      return 0;
  }
}

// Reads an accessor as floats (integers normalised when the accessor says so), checking
// every offset against the buffer so that a damaged file cannot read out of bounds.
bool readAccessor(const tinygltf::Model& model, int index, int wantComponents, std::vector<float>& out,
                  std::string& error) {
  if (index < 0 || static_cast<size_t>(index) >= model.accessors.size())
    return error = "bad accessor index", false;
  const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
  const int comps = componentCount(a.type), size = componentSize(a.componentType);
  if (comps == 0 || size == 0 || comps < wantComponents) return error = "unsupported accessor type", false;
  size_t stride = 0, start = 0;
  const std::vector<unsigned char>* buffer = nullptr;
  if (!viewBytes(model, a, static_cast<size_t>(comps * size), stride, start, buffer, error)) return false;
  if (a.count > kMaxGltfVertices)
    return error = "an accessor holds more than " + std::to_string(kMaxGltfVertices) + " elements", false;
  const auto& data = *buffer;
  out.resize(a.count * static_cast<size_t>(wantComponents));
  for (size_t i = 0; i < a.count; ++i)
    for (int c = 0; c < wantComponents; ++c) {
      const unsigned char* p = data.data() + start + stride * i + static_cast<size_t>(c * size);
      float v = 0;
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
          std::memcpy(&v, p, 4);
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          v = a.normalized ? *p / 255.0f : *p;
          break;
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
          const auto s = static_cast<std::int8_t>(*p);
          v = a.normalized ? std::max(s / 127.0f, -1.0f) : s;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          std::uint16_t s;
          std::memcpy(&s, p, 2);
          v = a.normalized ? s / 65535.0f : s;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
          std::int16_t s;
          std::memcpy(&s, p, 2);
          v = a.normalized ? std::max(s / 32767.0f, -1.0f) : s;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
          std::uint32_t s;
          std::memcpy(&s, p, 4);
          v = static_cast<float>(s);
          break;
        }
        default:
          break;
      }
      out[i * static_cast<size_t>(wantComponents) + static_cast<size_t>(c)] = v;
    }
  return true;
}

bool readIndices(const tinygltf::Model& model, int index, std::vector<std::uint32_t>& out,
                 std::string& error) {
  if (index < 0 || static_cast<size_t>(index) >= model.accessors.size())
    return error = "bad index accessor", false;
  const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
  if (a.type != TINYGLTF_TYPE_SCALAR) return error = "indices must be scalars", false;
  // Indices are integers below 2^32; floats hold them exactly only below 2^24, so read
  // them directly rather than through readAccessor's float path.
  const int size = componentSize(a.componentType);
  if (size == 0 || a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
      a.componentType == TINYGLTF_COMPONENT_TYPE_BYTE || a.componentType == TINYGLTF_COMPONENT_TYPE_SHORT)
    return error = "indices must be unsigned integers", false;
  size_t stride = 0, start = 0;
  const std::vector<unsigned char>* buffer = nullptr;
  if (!viewBytes(model, a, static_cast<size_t>(size), stride, start, buffer, error)) return false;
  if (a.count > kMaxGltfIndices)
    return error = "an index accessor holds more than " + std::to_string(kMaxGltfIndices) + " indices", false;
  const auto& data = *buffer;
  out.resize(a.count);
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = data.data() + start + stride * i;
    std::uint32_t v = 0;
    if (size == 1)
      v = *p;
    else if (size == 2) {
      std::uint16_t s;
      std::memcpy(&s, p, 2);
      v = s;
    } else
      std::memcpy(&v, p, 4);
    out[i] = v;
  }
  return true;
}

Mat4 nodeMatrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    Mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
    return m;
  }
  Mat4 m(1);
  if (n.translation.size() == 3)
    m = glm::translate(m, Vec3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                               static_cast<float>(n.translation[2])));
  if (n.rotation.size() == 4)
    m *= glm::mat4_cast(Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                             static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
  if (n.scale.size() == 3)
    m = glm::scale(m, Vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                           static_cast<float>(n.scale[2])));
  return m;
}

bool appendPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& prim, Mesh& part,
                     std::string& error) {
  if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return true;  // points and lines are not drawn
  auto pos = prim.attributes.find("POSITION");
  if (pos == prim.attributes.end()) return error = "a primitive has no POSITION", false;
  std::vector<float> p, n, c, t0, t1;
  if (!readAccessor(model, pos->second, 3, p, error)) return false;
  const size_t count = p.size() / 3;
  auto readOptional = [&](const char* name, int comps, std::vector<float>& out) {
    auto it = prim.attributes.find(name);
    if (it == prim.attributes.end()) return true;
    if (!readAccessor(model, it->second, comps, out, error)) return false;
    if (out.size() / static_cast<size_t>(comps) != count)
      return error = std::string(name) + " count differs", false;
    return true;
  };
  if (!readOptional("NORMAL", 3, n) || !readOptional("TEXCOORD_0", 2, t0) ||
      !readOptional("TEXCOORD_1", 2, t1))
    return false;
  auto col = prim.attributes.find("COLOR_0");
  if (col != prim.attributes.end()) {
    if (col->second < 0 || static_cast<size_t>(col->second) >= model.accessors.size())
      return error = "COLOR_0 names no accessor", false;
    const int comps = componentCount(model.accessors[static_cast<size_t>(col->second)].type);
    if (comps != 3 && comps != 4) return error = "COLOR_0 must be VEC3 or VEC4", false;
    if (!readOptional("COLOR_0", comps, c)) return false;
    if (comps == 3) {
      std::vector<float> rgba(count * 4, 1.0f);
      for (size_t i = 0; i < count; ++i)
        for (size_t k = 0; k < 3; ++k) rgba[i * 4 + k] = c[i * 3 + k];
      c.swap(rgba);
    }
  }
  const auto base = static_cast<std::uint32_t>(part.positions.size());
  for (size_t i = 0; i < count; ++i) {
    part.positions.emplace_back(p[i * 3], p[i * 3 + 1], p[i * 3 + 2]);
    part.normals.push_back(n.empty() ? Vec3(0, 1, 0) : Vec3(n[i * 3], n[i * 3 + 1], n[i * 3 + 2]));
    part.colors.push_back(c.empty() ? Color{} : Color{c[i * 4], c[i * 4 + 1], c[i * 4 + 2], c[i * 4 + 3]});
    part.uv0.push_back(t0.empty() ? Vec2(0) : Vec2(t0[i * 2], t0[i * 2 + 1]));
    part.uv1.push_back(t1.empty() ? Vec2(0) : Vec2(t1[i * 2], t1[i * 2 + 1]));
  }
  std::vector<std::uint32_t> idx;
  if (prim.indices >= 0) {
    if (!readIndices(model, prim.indices, idx, error)) return false;
  } else {
    idx.resize(count);
    for (size_t i = 0; i < count; ++i) idx[i] = static_cast<std::uint32_t>(i);
  }
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    if (idx[i] >= count || idx[i + 1] >= count || idx[i + 2] >= count)
      return error = "an index names no vertex", false;
    part.indices.insert(part.indices.end(), {base + idx[i], base + idx[i + 1], base + idx[i + 2]});
  }
  return true;
}

// External files a glTF names (buffers, images) go through the same checks as every
// content file: inside the folder given (the content root), regular, bounded.
struct GltfFolder {
  std::string root;
};

bool gltfFileExists(const std::string& path, void* user) {
  std::uintmax_t size = 0;
  std::string error;
  return files::insideFolder(path, static_cast<GltfFolder*>(user)->root) &&
         files::checkRegular(path, path, Assets::kMaxMeshFileBytes, size, error);
}

std::string gltfExpandPath(const std::string& path, void*) { return path; }

bool gltfReadFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  if (!files::insideFolder(path, static_cast<GltfFolder*>(user)->root)) {
    if (err) *err = "content paths stay inside the content folder";
    return false;
  }
  std::string bytes, error;
  if (!files::readRegular(path, path, Assets::kMaxMeshFileBytes, bytes, error)) {
    if (err) *err = error;
    return false;
  }
  out->assign(bytes.begin(), bytes.end());
  return true;
}

bool gltfWriteFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err = "a glTF file is only read here";
  return false;
}

// The JSON part of a glTF file (all of a .gltf; the first chunk of a .glb), so that its
// nesting can be checked before tinygltf's recursive parser walks it.
bool gltfJson(const std::string& bytes, bool binary, std::string_view& json, std::string& error) {
  if (!binary) {
    json = bytes;
    return true;
  }
  if (bytes.size() < 20 || bytes.compare(0, 4, "glTF") != 0) return error = "not a binary glTF file", false;
  std::uint32_t length = 0;
  std::memcpy(&length, bytes.data() + 12, 4);
  if (length > bytes.size() - 20) return error = "the JSON chunk reaches past the end of the file", false;
  json = std::string_view(bytes).substr(20, length);
  return true;
}

std::shared_ptr<Mesh> readGltf(std::string bytes, bool binary, const std::string& folder,
                               std::string& error) {
  std::string_view jsonText;
  if (!gltfJson(bytes, binary, jsonText, error)) return nullptr;
  {
    nlohmann::json checked;
    if (!content::parseJson(jsonText, checked, error)) return error = "/: " + error, nullptr;
  }
  const std::string root = Assets::contentRoot();
  GltfFolder allowed{root.empty() ? folder : root};
  tinygltf::Model model;
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(skipImages, nullptr);
  loader.SetFsCallbacks({gltfFileExists, gltfExpandPath, gltfReadFile, gltfWriteFile, &allowed});
  std::string err, warn;
  const bool ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn,
                                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                                       static_cast<unsigned int>(bytes.size()), folder)
                         : loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(),
                                                      static_cast<unsigned int>(bytes.size()), folder);
  bytes.clear();
  if (!ok) {
    error = "cannot read the glTF file" +
            (err.empty() ? std::string() : " (" + err.substr(0, err.find('\n')) + ")");
    return nullptr;
  }
  // Parts in right-handed glTF space, each with its node's world matrix.
  std::vector<std::unique_ptr<Mesh>> parts;
  std::vector<CombineInstance> instances;
  std::vector<std::pair<int, Mat4>> stack;
  size_t vertices = 0, indices = 0;
  auto withinBudget = [&](const Mesh& part) {
    vertices += part.positions.size();
    indices += part.indices.size();
    if (vertices <= kMaxGltfVertices && indices <= kMaxGltfIndices) return true;
    error = "the placed meshes hold more than " + std::to_string(kMaxGltfVertices) + " vertices or " +
            std::to_string(kMaxGltfIndices) + " indices (the budget of one glTF file)";
    return false;
  };
  const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
  if (static_cast<size_t>(sceneIndex) < model.scenes.size()) {
    for (int n : model.scenes[static_cast<size_t>(sceneIndex)].nodes) stack.emplace_back(n, Mat4(1));
  } else {
    for (size_t i = 0; i < model.meshes.size(); ++i) {
      auto part = std::make_unique<Mesh>();
      for (const auto& prim : model.meshes[i].primitives)
        if (!appendPrimitive(model, prim, *part, error)) return nullptr;
      if (!withinBudget(*part)) return nullptr;
      instances.push_back({part.get(), Mat4(1)});
      parts.push_back(std::move(part));
    }
  }
  size_t visited = 0;
  while (!stack.empty()) {
    auto [index, parent] = stack.back();
    stack.pop_back();
    if (index < 0 || static_cast<size_t>(index) >= model.nodes.size() || ++visited > kMaxGltfNodes) {
      error = "bad node hierarchy";
      return nullptr;
    }
    const tinygltf::Node& node = model.nodes[static_cast<size_t>(index)];
    const Mat4 world = parent * nodeMatrix(node);
    if (node.mesh >= 0 && static_cast<size_t>(node.mesh) < model.meshes.size()) {
      auto part = std::make_unique<Mesh>();
      for (const auto& prim : model.meshes[static_cast<size_t>(node.mesh)].primitives)
        if (!appendPrimitive(model, prim, *part, error)) return nullptr;
      if (!withinBudget(*part)) return nullptr;
      instances.push_back({part.get(), world});
      parts.push_back(std::move(part));
    }
    for (int c : node.children) stack.emplace_back(c, world);
  }
  // Mirroring z turns the right-handed, counter-clockwise model into a left-handed,
  // clockwise one; combine() flips the winding of mirrored parts.
  const Mat4 mirror = glm::scale(Mat4(1), Vec3(1, 1, -1));
  for (CombineInstance& ci : instances) ci.transform = mirror * ci.transform;
  auto mesh = Mesh::combine(instances);
  if (mesh->positions.empty()) {
    error = "the glTF file has no triangle meshes";
    return nullptr;
  }
  return mesh;
}

}  // namespace

std::shared_ptr<Mesh> loadGltfMesh(const std::string& file, std::string& error) {
  std::string bytes;
  if (!files::readRegular(file, file, Assets::kMaxMeshFileBytes, bytes, error)) {
    error = error.substr(file.size() + 2);
    return nullptr;
  }
  const bool binary = file.size() >= 4 && file.compare(file.size() - 4, 4, ".glb") == 0;
  return loadGltfMeshBytes(std::move(bytes), binary, std::filesystem::path(file).parent_path().string(),
                           error);
}

std::shared_ptr<Mesh> loadGltfMeshBytes(std::string bytes, bool binary, const std::string& folder,
                                        std::string& error) {
  // tinygltf and the containers throw on what no check above foresaw (an allocation
  // refused, a value of the wrong JSON kind): one content error, never an abort.
  try {
    return readGltf(std::move(bytes), binary, folder, error);
  } catch (const std::exception& e) {
    error = std::string("cannot read the glTF file (") + e.what() + ")";
  }
  return nullptr;
}

}  // namespace engine::gfx
