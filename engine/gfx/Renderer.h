#pragma once
// Base of the components that draw with materials (MeshRenderer, LineRenderer).
//
// Shared and own materials:
//   - sharedMaterial() is what the renderer draws with. Setting it (or loading "material"
//     from content) points the renderer at an asset that other renderers may use too;
//     changing that material changes all of them.
//   - material() returns the renderer's own material: on the first call it copies the
//     shared one (or makes a new "Standard" material when there is none) and draws with
//     the copy from then on; later calls return the same copy.
//   - setMaterial(m) makes `m` this renderer's own material without copying it (several
//     renderers may be given the same one).
// "materials" holds one material per sub-mesh slot; only the first is drawn for meshes
// with a single triangle list.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/gfx/Material.h"

namespace engine::gfx {

class Renderer : public Component {
  ORE_COMPONENT(Renderer)

 public:
  enum class Kind { Mesh, Line };
  ~Renderer() override;
  Kind kind() const { return kind_; }

  std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void setSharedMaterial(std::shared_ptr<Material> m);
  std::vector<std::shared_ptr<Material>> sharedMaterials() const { return materials_; }
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> list);

  std::shared_ptr<Material> material();
  void setMaterial(std::shared_ptr<Material> m);
  /// Own copies of every slot (copied on first use, as material()).
  std::vector<std::shared_ptr<Material>> materials();
  /// True once slot `index` holds this renderer's own material.
  bool ownsMaterial(size_t index = 0) const { return index < owned_.size() && owned_[index]; }

 protected:
  explicit Renderer(Kind kind) : kind_(kind) {}
  void onEnabled() override;
  void onDisabled() override;

 private:
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> owned_;
  Kind kind_;
  int slot_ = -1;
};

}  // namespace engine::gfx
