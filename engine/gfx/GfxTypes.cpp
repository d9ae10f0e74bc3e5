/*
 * Makes the rendering component classes known by calling staticType() on each, then ties the mesh,
 * texture and material classes to the functions that load them from a path.
 */
#include "engine/gfx/GfxTypes.h"

#include "engine/core/Assets.h"
#include "engine/core/Mesh.h"
#include "engine/core/MeshFilter.h"
#include "engine/gfx/AssetFiles.h"
#include "engine/gfx/BlobShadow.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/LineRenderer.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/Texture.h"

namespace engine::gfx {

void registerGfxTypes() {
  MeshFilter::staticType();
  Renderer::staticType();
  MeshRenderer::staticType();
  LineRenderer::staticType();
  Camera::staticType();
  ParticleSystem::staticType();
  BlobShadow::staticType();
  // The asset's typeid is the key under which its loader is stored. The lambda's written return
  // type turns the result into the shared_ptr<Asset> that the three loaders have in common, and
  // error is passed straight through.
  Assets::registerLoader(typeid(Mesh),
                         [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
                           return loadMeshAsset(path, error);
                         });
  Assets::registerLoader(typeid(Texture),
                         [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
                           return loadTextureAsset(path, error);
                         });
  Assets::registerLoader(typeid(Material),
                         [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
                           return loadMaterialAsset(path, error);
                         });
}

}  // namespace engine::gfx
