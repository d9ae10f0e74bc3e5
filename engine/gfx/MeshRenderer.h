#pragma once
// Draws the mesh of the object's MeshFilter with the renderer's material.
//
// Renderers with the same mesh and materials that differ at most in colour are drawn
// together as one instanced draw. Renderers marked `isStatic` (level geometry that does
// not move) are merged per material into combined meshes, rebuilt only when one of them
// moves, changes mesh or material, or comes or goes.
#include "engine/gfx/Renderer.h"

namespace engine {
class MeshFilter;
}

namespace engine::gfx {

class MeshRenderer final : public Renderer {
  ORE_COMPONENT(MeshRenderer)

 public:
  MeshRenderer() : Renderer(Kind::Mesh) {}
  bool isStatic = false;
  /// The MeshFilter on the same object (looked up once it exists).
  MeshFilter* filter();

 private:
  Ref<MeshFilter> filter_;
};

}  // namespace engine::gfx
