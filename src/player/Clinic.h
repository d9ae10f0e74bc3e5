#pragma once
// The health station at work. While built (its object active: the game shows the built
// station and hides it while unbuilt), it heals a living miner standing within `radius` of
// it (measured on the ground) by `perSecond` health a second, up to the miner's most,
// and raises `HealthPlus` with the new health so that the HUD's bar follows. Its `ring`
// shows the reach: at start the ring's children are set out evenly on a circle of `radius`
// around the station, and every renderer among them shows `idleColor`, and `healColor`
// while it heals; its label (`sign`) is set at start to "CLINIC HEALS +N/s". It looks for the miner
// (the object tagged "Player") when it starts.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {
class Text;
}

namespace game {

class PlayerMove;

class Clinic final : public engine::Component {
  ORE_COMPONENT(Clinic)

 public:
  float radius = 4;
  float perSecond = 15;
  engine::Ref<engine::Transform> ring;
  engine::Ref<engine::ui::Text> sign;
  engine::Color idleColor{0.75f, 0.95f, 0.8f, 1};
  engine::Color healColor{0.3f, 1.0f, 0.45f, 1};

  /// Whether the last physics step healed.
  bool healing() const { return healing_; }

  void onStarted() override;
  void onPhysicsStep() override;

 private:
  void showRing(bool on);
  void paintRing(const engine::Color& color);
  engine::Ref<PlayerMove> miner_;
  float owed_ = 0;
  bool healing_ = false;
  bool shown_ = false;
};

}  // namespace game
