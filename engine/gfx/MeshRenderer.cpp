/*
 * Describes the mesh renderer's own field on top of Renderer's and finds the mesh filter beside
 * it.
 */
#include "engine/gfx/MeshRenderer.h"

#include "engine/core/MeshFilter.h"
#include "engine/core/Object.h"

namespace engine::gfx {

ORE_DEFINE_COMPONENT(MeshRenderer)

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.inherit<Renderer>();
  t.field("isStatic", &MeshRenderer::isStatic)
      .tooltip("Level geometry that never moves: merged with others of its material into one draw");
}

MeshFilter* MeshRenderer::filter() {
  // An empty reference triggers a new search, so a filter added later is still found.
  if (MeshFilter* f = filter_.get()) return f;
  MeshFilter* f = getComponent<MeshFilter>();
  filter_ = f;
  return f;
}

}  // namespace engine::gfx
