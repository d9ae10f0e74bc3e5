#pragma once
// The health station at work. While built (its object active: the game shows the built
// station and hides it while unbuilt), it heals a living miner standing within `radius` of
// it (measured on the ground) by `perSecond` health a second, up to the miner's most,
// and raises `HealthPlus` with the new health so that the HUD's bar follows. Its `ring`, a
// disc on the ground as wide as its reach, shows `idleColor`, and `healColor` while it
// heals. It looks for the miner (the object tagged "Player") when it starts.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::gfx {
class MeshRenderer;
}

namespace game {

class PlayerMove;

class Clinic final : public engine::Component {
  ORE_COMPONENT(Clinic)

 public:
  float radius = 4;
  float perSecond = 15;
  engine::Ref<engine::gfx::MeshRenderer> ring;
  engine::Color idleColor{0.35f, 0.95f, 0.55f, 0.22f};
  engine::Color healColor{0.45f, 1.0f, 0.6f, 0.5f};

  /// Whether the last physics step healed.
  bool healing() const { return healing_; }

  void onStarted() override;
  void onPhysicsStep() override;

 private:
  void showRing(bool on);
  engine::Ref<PlayerMove> miner_;
  float owed_ = 0;
  bool healing_ = false;
  bool shown_ = false;
};

}  // namespace game
