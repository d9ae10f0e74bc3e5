#pragma once
// A soft dark disc on the ground under an object (characters, pieces): the cheap stand-in
// for real shadows on phones. The disc lies flat (facing up) at the object's position plus
// `offset` (world axes) and does not turn with the object.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::gfx {

class BlobShadow final : public Component {
  ORE_COMPONENT(BlobShadow)

 public:
  ~BlobShadow() override;

  float radius = 0.5f;
  float opacity = 0.35f;
  Vec3 offset{0, 0.02f, 0};

 protected:
  void onEnabled() override;
  void onDisabled() override;

 private:
  int slot_ = -1;
};

}  // namespace engine::gfx
