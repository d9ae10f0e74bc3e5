#pragma once
namespace engine::gfx {
/// Registers the rendering component types and the mesh, texture and material loaders.
void registerGfxTypes();
}  // namespace engine::gfx
