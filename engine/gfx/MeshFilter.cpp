/*
 * Registers the mesh-holding component and describes its single field, mesh.
 */
#include "engine/gfx/MeshFilter.h"

namespace engine::gfx {

ORE_DEFINE_COMPONENT(MeshFilter)

void MeshFilter::describe(TypeBuilder<MeshFilter>& t) { t.field("mesh", &MeshFilter::mesh); }

}  // namespace engine::gfx
