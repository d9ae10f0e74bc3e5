/*
 * Keeps a renderer's material slots and notes for each whether the material is shared or its own.
 * The setters for shared materials clear the owned flags; material() and materials() clone what is
 * still shared on first use and set them. materials_ and owned_ must stay the same length, since
 * one index serves both. Enabling and disabling enters the renderer in the global active set and
 * takes it out.
 */
#include "engine/gfx/Renderer.h"

#include "engine/gfx/ActiveSet.h"

namespace engine::gfx {

ORE_DEFINE_COMPONENT(Renderer)

void Renderer::describe(TypeBuilder<Renderer>& t) {
  t.property("material", &Renderer::sharedMaterial, &Renderer::setSharedMaterial)
      .tooltip("The material drawn (shared with every renderer that names it)");
  t.property("materials", &Renderer::sharedMaterials, &Renderer::setSharedMaterials)
      .tooltip("One material per slot; the first is the same as \"material\"");
}

Renderer::~Renderer() { ActiveSet<Renderer>::global().remove(slot_); }

void Renderer::onEnabled() { ActiveSet<Renderer>::global().add(this, slot_); }
void Renderer::onDisabled() { ActiveSet<Renderer>::global().remove(slot_); }

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty()) {
    materials_.push_back(std::move(m));
    owned_.push_back(false);
  } else {
    // Only slot 0 changes; further slots keep their materials and flags.
    materials_[0] = std::move(m);
    owned_[0] = false;
  }
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> list) {
  materials_ = std::move(list);
  owned_.assign(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::material() {
  // Adds one empty slot, so that index 0 exists in both vectors below.
  if (materials_.empty()) setSharedMaterial(nullptr);
  if (!owned_[0]) {
    materials_[0] = materials_[0] ? materials_[0]->clone() : std::make_shared<Material>();
    owned_[0] = true;
  }
  return materials_[0];
}

void Renderer::setMaterial(std::shared_ptr<Material> m) {
  setSharedMaterial(std::move(m));
  // Must follow setSharedMaterial, which clears the flag; otherwise material() would clone m.
  owned_[0] = true;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i)
    if (!owned_[i]) {
      materials_[i] = materials_[i] ? materials_[i]->clone() : std::make_shared<Material>();
      owned_[i] = true;
    }
  return materials_;
}

}  // namespace engine::gfx
