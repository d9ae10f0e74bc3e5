#pragma once
// Holds the mesh an object shows (MeshRenderer) and that colliders and navigation read.
#include "engine/core/Component.h"
#include "engine/core/Mesh.h"

namespace engine {

class MeshFilter final : public Component {
  ORE_COMPONENT(MeshFilter)

 public:
  std::shared_ptr<Mesh> mesh;
};

}  // namespace engine
