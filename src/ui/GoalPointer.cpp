/*
 * Channel handlers keep flags for basket, energy, health and the jump, and each frame combines
 * them with a fresh count of active deposits into one goal. The goal's tag then finds the object
 * to point at, and `place` puts the arrow and the edge marker on the way to it. The flags start
 * false and change only when an event arrives, so a state that was never announced is not seen.
 * With no goal, or no object carrying its tag, both pointers are switched off.
 */
#include "src/ui/GoalPointer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Camera.h"
#include "engine/ui/Text.h"
#include "src/core/Progress.h"
#include "src/core/events/LazerCollisionEvents.h"
#include "src/core/events/PlayerMoveEvents.h"
#include "src/mining/ContainerResource.h"

namespace game {

ORE_DEFINE_COMPONENT(GoalPointer)

void GoalPointer::describe(engine::TypeBuilder<GoalPointer>& t) {
  t.field("arrow", &GoalPointer::arrow).tooltip("Flat arrow on the ground at the miner's feet");
  t.field("arrowDistance", &GoalPointer::arrowDistance);
  t.field("edgeMarker", &GoalPointer::edgeMarker)
      .tooltip("HUD label at the screen edge when the goal is off screen");
  t.field("edgeText", &GoalPointer::edgeText);
  t.field("edgeMargin", &GoalPointer::edgeMargin);
  t.field("depositsText", &GoalPointer::depositsText).tooltip("Shows ORE LEFT n");
  t.readOnly("goal", &GoalPointer::goalName);
  t.field("depositsLeft", &GoalPointer::depositsLeft);
}

// The order of the tests is the priority. An empty laser stops mattering once nothing is left to
// mine: with energy out, health fine and the island mined out the result is Jump, not Energy.
GoalPointer::Goal GoalPointer::choose(bool basketFull, bool energyOut, bool healthLow, bool minedOut) {
  if (basketFull) return Goal::Crate;
  if (energyOut && !minedOut) return Goal::Energy;
  if (healthLow) return Goal::Health;
  if (minedOut) return Goal::Jump;
  return Goal::None;
}

const char* GoalPointer::label(Goal g) {
  switch (g) {
    case Goal::Crate:
      return "CRATE";
    case Goal::Energy:
      return "ENERGY";
    case Goal::Health:
      return "HEALTH";
    case Goal::Jump:
      return "JUMP";
    case Goal::None:
      break;
  }
  return "";
}

void GoalPointer::onEnabled() {
  deposits_.reserve(64);
  subs_.add<&GoalPointer::OnBasket>(PlayerMoveEvents::BasketChanqed, this);
  subs_.add<&GoalPointer::OnEnergy>(LazerCollisionEvents::EnergyChanqed, this);
  subs_.add<&GoalPointer::OnHealth>(PlayerMoveEvents::HealthMinus, this);
  subs_.add<&GoalPointer::OnHealed>(PlayerMoveEvents::HealthRegeneration, this);
  subs_.add<&GoalPointer::OnJumped>(PlayerMoveEvents::OnJumpBoat, this);
}

void GoalPointer::onDisabled() { subs_.clear(); }

// The maximum is read when the event arrives, so a later change of it counts from the next basket
// event. The test for count > 0 keeps an empty basket from passing as full if the maximum is 0.
void GoalPointer::OnBasket(std::int32_t count) { basketFull_ = count > 0 && count >= progress::basketMax(); }
// A refill reports -1.
void GoalPointer::OnEnergy(std::int32_t energy) { energyOut_ = energy == 0; }
// 40 % in whole numbers, without a division: with a maximum of 100, health 40 gives 400 <= 400 and
// is low, 41 gives 410 and is not.
void GoalPointer::OnHealth(std::int32_t health) { healthLow_ = health * 10 <= progress::healthMax() * 4; }
void GoalPointer::OnHealed() { healthLow_ = false; }
void GoalPointer::OnJumped() { jumped_ = true; }

void GoalPointer::onFrame() {
  engine::Runtime& e = engine();
  deposits_.clear();
  e.findAllActive(deposits_);
  const auto left = static_cast<std::int32_t>(deposits_.size());
  // The label is rewritten only on a change; depositsLeft starts at -1 so that even a first count
  // of 0 is written.
  if (left != depositsLeft) {
    depositsLeft = left;
    if (engine::ui::Text* t = depositsText.get()) t->setText("ORE LEFT " + std::to_string(left));
  }
  // Once the miner has leapt for the boat there is nothing left to point at.
  goal = jumped_ ? Goal::None : choose(basketFull_, energyOut_, healthLow_, left == 0);
  // Indexed by the value of Goal, so the entries must stay in the order of the enum.
  static const char* const kTags[] = {"", "Empty", "Energy", "Health", "JumpCube"};
  engine::Object* target = goal == Goal::None ? nullptr : e.findWithTag(kTags[static_cast<int>(goal)]);
  if (!target) {
    if (engine::Object* a = arrow.get()) a->setActive(false);
    if (engine::Object* m = edgeMarker.get()) m->setActive(false);
    return;
  }
  place(*target);
}

void GoalPointer::place(engine::Object& target) {
  engine::Runtime& e = engine();
  engine::Object* player = e.findWithTag("Player");
  const engine::Vec3 to = target.transform().position();
  if (engine::Object* a = arrow.get()) {
    const engine::Vec3 from = player ? player->transform().position() : to;
    engine::Vec3 d = to - from;
    d.y = 0;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    // Standing on the goal there is nowhere to point.
    const bool show = player && length > arrowDistance + 0.5f;
    a->setActive(show);
    if (show) {
      d /= length;
      a->transform().setPosition({from.x + d.x * arrowDistance, 0.06f, from.z + d.z * arrowDistance});
      // The yaw is measured from +z toward +x, hence x before z: a goal straight along +x gives 90
      // degrees.
      a->transform().setRotation(engine::math::angleAxis(std::atan2(d.x, d.z) * 57.2957795f, {0, 1, 0}));
    }
  }
  engine::Object* marker = edgeMarker.get();
  if (!marker) return;
  const engine::gfx::Camera* camera = engine::gfx::Camera::main();
  const engine::Vec2 screen = e.input().screenSize();
  if (!camera || screen.x <= 0 || screen.y <= 0) {
    marker->setActive(false);
    return;
  }
  engine::Vec3 p = camera->worldToScreenPoint(to, screen);
  const bool onScreen = p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= screen.x && p.y <= screen.y;
  marker->setActive(!onScreen);
  if (onScreen) return;
  // Behind the camera the projection mirrors: the way to the goal is the other way.
  engine::Vec2 dir(p.x - screen.x * 0.5f, p.y - screen.y * 0.5f);
  if (p.z <= 0) dir = -dir;
  // A goal projected onto the screen's centre gives no direction to stretch, so the marker goes
  // toward -y.
  if (std::abs(dir.x) < 1e-3f && std::abs(dir.y) < 1e-3f) dir = {0, -1};
  const engine::Vec2 half(screen.x * 0.5f - edgeMargin, screen.y * 0.5f - edgeMargin);
  // Stretches dir until it meets the first side of the screen rectangle shrunk by edgeMargin. On a
  // 1000 x 600 screen with margin 70, half is (430, 230); dir (860, 230) gives ratios 0.5 and 1,
  // so the scale is 0.5 and the marker lands at (930, 415). The 1e-3 floor avoids dividing by zero
  // when dir runs along one axis.
  const float scale =
      std::min(half.x / std::max(std::abs(dir.x), 1e-3f), half.y / std::max(std::abs(dir.y), 1e-3f));
  const engine::Vec2 at = engine::Vec2(screen.x * 0.5f, screen.y * 0.5f) + dir * scale;
  marker->transform().setPosition({at.x, at.y, 0});
  // The label is remembered only once it has been written, so a text that was unset is tried again
  // on a later frame.
  if (labelled_ != goal)
    if (engine::ui::Text* t = edgeText.get()) {
      t->setText(label(goal));
      labelled_ = goal;
    }
}

}  // namespace game
