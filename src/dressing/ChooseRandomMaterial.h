#pragma once
// Gives a renderer one material picked at random from a list when its object starts. An
// empty list changes nothing and logs one warning naming the object.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Renderer.h"

namespace game {

class ChooseRandomMaterial final : public engine::Component {
  ORE_COMPONENT(ChooseRandomMaterial)

 public:
  std::vector<std::shared_ptr<engine::gfx::Material>> materialsToChooseFrom;
  engine::Ref<engine::gfx::Renderer> thisRenderer;

  void onStarted() override;
};

}  // namespace game
