// The player controller's targeting, fire order and laser models.
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "src/core/Progress.h"
#include "src/player/PlayerMove.h"

namespace game {
namespace {

const std::string kIdle = "Idle";
const std::string kRunForward = "RunForward";
const std::string kIdleAttack = "IdleAttack";

// Gives null for a negative or too large index and for a handle whose object is gone. With
// `setActive` accepting null, a laser number that has no model is simply passed over.
engine::Object* at(const std::vector<engine::Ref<engine::Object>>& list, std::int32_t i) {
  return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)].get()
                                                             : nullptr;
}

void setActive(engine::Object* o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

// A held target is returned with no range check, so `distance` limits only the finding of a new
// one. The result is also stored in `currentTarget`, which is what holds it for later calls.
engine::Object* PlayerMove::SearchTarget() {
  const engine::Vec3 self = transform().position();
  inRange_.clear();
  engine::PhysicsWorld* world = engine().service<engine::PhysicsWorld>();
  if (engine::Object* held = currentTarget.get()) {
    // The search would bring physics up to date with moved transforms before it looks;
    // a held target needs no search, but physics sees the same changes at the same time.
    if (world && distance >= 0) world->syncTransforms();
    return held;
  }
  if (world) world->overlapSphereTagged(self, distance, "Container", inRange_, engine::kAllLayers);
  // Starting from infinity lets the first collider win, and the strict comparison keeps the
  // earlier one on a tie: distances 4, 2.5 and 2.5 select the second. Distance runs to the
  // collider's transform position, not its surface.
  float best = std::numeric_limits<float>::infinity();
  for (engine::Collider* c : inRange_) {
    const float d = glm::distance(self, c->transform().position());
    if (d < best) {
      best = d;
      currentTarget = &c->object();
    }
  }
  return currentTarget.get();
}

void PlayerMove::SegmentHitDetect() {
  engine::Object* target = SearchTarget();
  const std::string* state;
  if (!target || energyLazer) {
    OnPlayLazer.raise(false);
    // Dropping the target also covers exhausted energy, where `SearchTarget` has just returned
    // one. Once energy is back, the search starts afresh from wherever the character then stands.
    currentTarget = nullptr;
    setActive(activeGun(), movePlayer);
    state = movePlayer ? &kRunForward : &kIdle;
  } else {
    engine::Transform& self = transform();
    const engine::Quat look = engine::math::lookRotation(target->transform().position() - self.position());
    // The fraction of the remaining turn made in this call: a rate of 10 with a 0.02 s step gives
    // 0.2. The clamp keeps a long step from turning past the target.
    const float t = engine::math::clamp01(_rotateSpeed * engine().time().deltaTime());
    const engine::Quat current = self.rotation();
    const engine::Quat aimed = glm::slerp(current, look, t);
    // Once aimed, leave the placement untouched: a placement change makes physics move
    // every piece carried in the basket.
    if (aimed != current) self.setRotation(aimed);
    setActive(activeGun(), true);
    OnPlayLazer.raise(true);
    state = movePlayer ? &kRunForward : &kIdleAttack;
  }
  ChangeAnimation(*state);
}

engine::Object* PlayerMove::activeGun() const { return at(_laserCannon, progress::activeLaser()); }

// The active gun model is left as it is, because `SegmentHitDetect` shows or hides it; only its
// beam object is switched on here.
void PlayerMove::ActiveLaser() {
  const std::int32_t active = progress::activeLaser();
  for (std::int32_t i = 0; static_cast<std::size_t>(i) < _laserCannon.size(); ++i) {
    if (i == active) {
      setActive(at(_laserRYA, i), true);
    } else {
      setActive(at(_laserCannon, i), false);
      setActive(at(_laserRYA, i), false);
    }
  }
}

// Refreshes the limits from the store but leaves current health and the basket count alone. Unlike
// `ActiveLaser`, it also switches the active gun on, and each call spawns the upgrade effect.
void PlayerMove::ActiveResources() {
  maxBasket = progress::basketMax();
  maxHealth = progress::healthMax();
  maxSpeedMove = progress::moveSpeedAfterUpgrade();
  const std::int32_t active = progress::activeLaser();
  for (std::int32_t i = 0; static_cast<std::size_t>(i) < _laserRYA.size(); ++i) {
    setActive(at(_laserCannon, i), i == active);
    setActive(at(_laserRYA, i), i == active);
  }
  UpgradePlayer();
}

void PlayerMove::UpgradePlayer() {
  engine::instantiate(_upgradeEffect, transform().position(), engine::Quat(1, 0, 0, 0));
}

// True means the energy has run out; `SegmentHitDetect` then stops firing at its next call.
void PlayerMove::ActiveEnergy(bool value) { energyLazer = value; }

}  // namespace game
