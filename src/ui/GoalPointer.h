#pragma once
// Points the player at what to do next, and counts the deposits still standing.
//
// The goal, by priority: the delivery crate (tag "Empty") while the basket is full, the
// energy pad ("Energy") while the laser is out of energy, the health pad ("Health") while
// health is at 40 % or less, the jump cube ("JumpCube") once the island is mined out;
// otherwise, and from the jump to the boat on, there is none. While there is one, `arrow` (a flat arrow in
// the world) lies on the ground `arrowDistance` from the miner's feet, turned toward the goal, and when the
// goal is off the screen `edgeMarker` (a HUD label naming it) sits at the screen's edge on
// the way to it. `depositsText` always shows "ORE LEFT n".
//
// The state comes from the basket, energy and health channels and from the progress
// store's maxima; the deposits are counted every frame into kept storage.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "src/core/Channel.h"

namespace engine::ui {
class Text;
}

namespace game {

class ContainerResource;

class GoalPointer final : public engine::Component {
  ORE_COMPONENT(GoalPointer)

 public:
  enum class Goal : std::uint8_t { None, Crate, Energy, Health, Jump };

  engine::Ref<engine::Object> arrow;
  float arrowDistance = 1.3f;
  engine::Ref<engine::Object> edgeMarker;
  engine::Ref<engine::ui::Text> edgeText;
  /// Pixels kept between the edge marker's centre and the screen's edge.
  float edgeMargin = 70;
  engine::Ref<engine::ui::Text> depositsText;

  /// The goal of the last frame.
  Goal goal = Goal::None;
  std::int32_t depositsLeft = -1;

  /// The goal for a state: what the player should do next (None: carry on mining).
  static Goal choose(bool basketFull, bool energyOut, bool healthLow, bool minedOut);
  static const char* label(Goal g);
  std::string goalName() const { return label(goal); }

  void onEnabled() override;
  void onDisabled() override;
  void onFrame() override;

 private:
  Subscriptions subs_;
  void OnBasket(std::int32_t count);
  void OnEnergy(std::int32_t energy);
  void OnHealth(std::int32_t health);
  void OnHealed();
  void OnJumped();
  bool basketFull_ = false;
  bool jumped_ = false;
  bool energyOut_ = false;
  bool healthLow_ = false;
  std::vector<ContainerResource*> deposits_;
  Goal labelled_ = Goal::None;
  void place(engine::Object& target);
};

}  // namespace game
