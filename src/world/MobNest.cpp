#include "src/world/MobNest.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace game {

ORE_DEFINE_COMPONENT(MobNest)

namespace {
// Half the room a crab takes, with a little margin, and the height of its middle: the box
// clears the ground it stands on and meets whatever solid stands in the way.
const engine::Vec3 kRoom{0.55f, 0.2f, 0.55f};
constexpr float kRoomHeight = 0.35f;
// Turns (degrees) away from the side of the nest tried in order for a free point.
constexpr float kTurns[] = {0, 40, -40, 80, -80, 120, -120, 180};
}  // namespace

void MobNest::describe(engine::TypeBuilder<MobNest>& t) {
  t.field("mob", &MobNest::mob).tooltip("The mob copied (a LookPlayer object tagged \"Enemies\")");
  t.field("reach", &MobNest::reach).tooltip("The character within this distance wakes the nest");
  t.field("popDistance", &MobNest::popDistance).tooltip("How far from the character the mob comes up");
  t.field("interval", &MobNest::interval).tooltip("Seconds the nest rests after a mob");
  t.field("_player", &MobNest::_player).tooltip("Found by the tag \"Player\" at start");
}

void MobNest::onStarted() {
  engine::Object* player = engine().findWithTag("Player");
  _player = player ? &player->transform() : nullptr;
}

void MobNest::onPhysicsStep() {
  const engine::Transform* player = _player.get();
  if (!player || !mob) return;
  const double now = engine().time().fixedTime();
  if (now < nextPop_) return;
  engine::Vec3 away = transform().position() - player->position();
  away.y = 0;
  if (glm::length(away) > reach) return;
  if (PopMob()) nextPop_ = now + interval;
}

bool MobNest::PopMob() {
  const engine::Transform* player = _player.get();
  if (!player || !mob) return false;
  const engine::Vec3 at = player->position();
  engine::Vec3 side = transform().position() - at;
  side.y = 0;
  if (glm::length(side) < 1e-4f) side = player->forward();
  side.y = 0;
  if (glm::length(side) < 1e-4f) side = {0, 0, 1};
  side = glm::normalize(side);
  engine::PhysicsWorld* world = engine().service<engine::PhysicsWorld>();
  for (float turn : kTurns) {
    const engine::Vec3 dir = engine::math::angleAxis(turn, {0, 1, 0}) * side;
    const engine::Vec3 p = at + dir * popDistance;
    if (world && !world
                      ->overlapBox(p + engine::Vec3(0, kRoomHeight, 0), kRoom, engine::Quat(1, 0, 0, 0),
                                   engine::kDefaultQueryLayers, 1, engine::QueryTriggers::Ignore)
                      .empty())
      continue;
    return engine::instantiate(mob, p, engine::math::lookRotation(-dir, {0, 1, 0})) != nullptr;
  }
  return false;
}

}  // namespace game
