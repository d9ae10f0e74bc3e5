/*
 * Pulls a loose resource piece to the player and reports its delivery. `isCollectibleTrigger`
 * splits the physics step in two: while it is false the piece slides towards the transform cached
 * at start, and once it is true the slide ends and one fade tween is launched. Delivery runs
 * separately through the trigger handler, which does not look at that flag.
 */
#include "src/mining/Collectibl.h"

#include <glm/geometric.hpp>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/gfx/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TweenManager.h"
#include "src/core/events/PlayerMoveEvents.h"

namespace game {

ORE_DEFINE_COMPONENT(Collectibl)

void Collectibl::describe(engine::TypeBuilder<Collectibl>& t) {
  t.field("isCollectibleTrigger", &Collectibl::isCollectibleTrigger).tooltip("True once picked up");
  t.field("priceCoins", &Collectibl::priceCoins).tooltip("Coins paid in the delivery area");
  t.field("color1", &Collectibl::color1).tooltip("Colour faded to after pickup");
  t.field("color2", &Collectibl::color2);
  t.field("_renderer", &Collectibl::_renderer);
  t.field("moveDistance", &Collectibl::moveDistance).tooltip("Attraction radius");
  t.field("speedCollect", &Collectibl::speedCollect).tooltip("Attraction speed, units per second");
  t.field("m_Collider", &Collectibl::m_Collider);
  t.field("_player", &Collectibl::_player);
  t.op("NoCollider", &Collectibl::NoCollider);
}

void Collectibl::onStarted() {
  m_Collider = getComponent<engine::Collider>();
  engine::Object* player = engine().findWithTag("Player");
  _player = player ? &player->transform() : nullptr;
  // The look may be a child, so that it can be scaled without the piece's collider.
  _renderer = getComponentInChildren<engine::gfx::Renderer>();
  isCollectibleTrigger = false;
  fadeStarted_ = false;
}

void Collectibl::NoCollider() { isCollectibleTrigger = true; }

void Collectibl::onPhysicsStep() {
  if (!isCollectibleTrigger) {
    engine::Transform* player = _player.get();
    // The basket flag is read again at every step, so a piece halfway to the player halts when the
    // basket fills and moves on once there is room.
    if (PlayerMoveEvents::fullBasket || !player) return;
    const engine::Vec3 here = transform().position();
    const engine::Vec3 target = player->position();
    // The distance includes height. With the default values a piece 4 units away is inside the
    // radius of 5 and moves 10 × 0.02 = 0.2 units in a step of 0.02 s.
    if (glm::distance(here, target) < moveDistance)
      transform().setPosition(
          engine::math::moveTowards(here, target, speedCollect * engine().time().deltaTime()));
    return;
  }
  // The fade starts once, at the first step after the pickup, and runs its half second.
  if (fadeStarted_) return;
  engine::gfx::Renderer* renderer = _renderer.get();
  // `fadeStarted_` is still false here, so a piece without a renderer tries again at the next
  // step.
  if (!renderer) return;
  fadeStarted_ = true;
  std::shared_ptr<engine::gfx::Material> material = renderer->material();
  // Taken before the shared pointer is moved into the tween target below, because the lambdas work
  // through this raw pointer.
  engine::gfx::Material* m = material.get();
  engine::tween::color(engine::tween::ColorTarget::of(
                           *renderer, m, [m] { return m->color(); },
                           [m](const engine::Color& c) { m->setColor(c); }, std::move(material)),
                       color1, 0.5f);
}

void Collectibl::onTriggerEnter(engine::Collider& other) {
  if (!other.object().compareTag("Empty")) return;
  // Switched off before the event is raised, so listeners find the piece already inactive. It is
  // not destroyed here.
  object().setActive(false);
  OnCoinCollect.raise(priceCoins);
}

}  // namespace game
