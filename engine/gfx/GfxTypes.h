#pragma once
namespace engine::gfx {
/// Registers the rendering component types (MeshFilter, MeshRenderer, Camera, LineRenderer,
/// ParticleSystem, BlobShadow) and the mesh, texture and material loaders. Idempotent.
void registerGfxTypes();
}  // namespace engine::gfx
