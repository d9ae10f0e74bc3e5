#pragma once
// The built-in meshes, registered as mesh assets under "primitive:NAME":
//   cube      1 x 1 x 1, centred
//   sphere    diameter 1, centred
//   plane     10 x 10 on the XZ plane facing +Y, 10 x 10 cells
//   cylinder  height 2 (y -1..1), radius 0.5, with caps
//   capsule   height 2 (y -1..1), radius 0.5
//   quad      1 x 1 on the XY plane facing -Z (seen by a camera looking along +Z)
// Each has normals and texture coordinates; none has colours (the renderer shows white).
#include <memory>
#include <string_view>

#include "engine/core/Mesh.h"
#include "engine/gfx/Material.h"

namespace engine::gfx {

/// A new mesh for a primitive's name ("cube", ...); null for an unknown name.
std::shared_ptr<Mesh> makePrimitive(std::string_view name);
/// The names makePrimitive knows, for error messages.
const char* primitiveNames();
/// The built-in white "Standard" material, the material asset "primitive:default": what
/// created primitives and new tools show until a content material is chosen, saved by
/// that name like any asset. Made on first use and kept for the run.
std::shared_ptr<Material> defaultMaterial();

}  // namespace engine::gfx
