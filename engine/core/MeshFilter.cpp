/*
 * Describes a component whose single listed field is its mesh pointer.
 */
#include "engine/core/MeshFilter.h"

namespace engine {

ORE_DEFINE_COMPONENT(MeshFilter)

void MeshFilter::describe(TypeBuilder<MeshFilter>& t) { t.field("mesh", &MeshFilter::mesh); }

}  // namespace engine
