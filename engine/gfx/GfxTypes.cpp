#include "engine/gfx/GfxTypes.h"

#include "engine/gfx/MeshFilter.h"

namespace engine::gfx {

void registerGfxTypes() { MeshFilter::staticType(); }

}  // namespace engine::gfx
