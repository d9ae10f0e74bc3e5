#pragma once
// Readers of the rendering assets, registered with engine::Assets by registerGfxTypes().
// Each takes a content path (without '@'), returns null and fills `error` (naming the file
// and the place in it) when it cannot.
//
//   Mesh      "primitive:NAME", "x.json" ("oreisles-mesh/1"), "x.gltf" / "x.glb", and
//             "SOURCE:NAME" for a source a module registered (registerMeshSource)
//   Texture   "texture:white|black|noise|blob|beam", "x.png" / "x.jpg", "x.json" ("oreisles-texture/1")
//   Material  "primitive:default", "x.json" ("oreisles-material/1")
// docs/rendering.md describes the file formats.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Mesh;
}

namespace engine::gfx {

class Texture;
class Material;

std::shared_ptr<Mesh> loadMeshAsset(const std::string& path, std::string& error);
/// Meshes that a module makes by name, such as the rock pack's ("rockpack:12"): a mesh path
/// "PREFIX:NAME" loads through `load(NAME, error)`. A later registration of the same prefix
/// replaces the earlier one.
using MeshSource = std::function<std::shared_ptr<Mesh>(std::string_view name, std::string& error)>;
void registerMeshSource(const std::string& prefix, MeshSource load);
std::shared_ptr<Mesh> loadGltfMesh(const std::string& file, std::string& error);
/// The same from a file's bytes (`binary`: a .glb), its external files looked up in
/// `folder` and read only from inside the content root (or `folder` without one).
std::shared_ptr<Mesh> loadGltfMeshBytes(std::string bytes, bool binary, const std::string& folder,
                                        std::string& error);
std::shared_ptr<Texture> loadTextureAsset(const std::string& path, std::string& error);
/// A generated texture by kind ("white", "black", "noise", "blob", "beam", "checker").
std::shared_ptr<Texture> makeBuiltinTexture(const std::string& kind, int width, int height, unsigned seed,
                                            float frequency, std::string& error);
std::shared_ptr<Material> loadMaterialAsset(const std::string& path, std::string& error);

}  // namespace engine::gfx
