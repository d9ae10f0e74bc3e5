/*
 * Turns a healing rate per second into whole health points on the physics step. onStarted finds
 * the miner and prepares label and ring; onPhysicsStep decides whether healing applies, passes
 * that to showRing, and collects the fractions in owed_ until they make at least one point.
 */
#include "src/player/Clinic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "src/player/PlayerMove.h"

namespace game {

ORE_DEFINE_COMPONENT(Clinic)

void Clinic::describe(engine::TypeBuilder<Clinic>& t) {
  t.field("radius", &Clinic::radius).tooltip("Reach on the ground, metres");
  t.field("perSecond", &Clinic::perSecond).tooltip("Health healed a second");
  t.field("ring", &Clinic::ring).tooltip("Its children mark the reach on the ground");
  t.field("sign", &Clinic::sign).tooltip("The label that tells what the station does");
  t.field("idleColor", &Clinic::idleColor);
  t.field("healColor", &Clinic::healColor);
}

void Clinic::onStarted() {
  // Looked up once. If no PlayerMove is found, miner_ stays empty and the station idles.
  if (engine::Object* player = engine().findWithTag("Player")) miner_ = player->getComponent<PlayerMove>();
  // Only the label is rounded: a rate of 7.5 reads +8/s but still heals 7.5.
  if (engine::ui::Text* text = sign.get())
    text->setText("CLINIC HEALS +" + std::to_string(static_cast<int>(std::lround(perSecond))) + "/s");
  if (engine::Transform* r = ring.get()) {
    const int n = r->childCount();
    for (int i = 0; i < n; ++i) {
      // Of 8 marks, number 2 gets a quarter turn and lands at x = radius, z = 0. Without children
      // the loop never runs, so nothing is divided by 0.
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
      engine::Transform* mark = r->child(i);
      mark->setLocalPosition({radius * std::sin(a), mark->localPosition().y, radius * std::cos(a)});
    }
  }
  // Needed because shown_ starts false: showRing(false) would see no change and paint nothing.
  paintRing(idleColor);
}

void Clinic::onPhysicsStep() {
  PlayerMove* miner = miner_.get();
  engine::Vec3 d = miner ? miner->transform().position() - transform().position() : engine::Vec3(1e9f);
  d.y = 0;
  const bool heal = miner && !miner->isDead() && glm::length(d) <= radius && miner->_currentHealth > 0 &&
                    miner->_currentHealth < miner->maxHealth;
  showRing(heal);
  if (!heal) {
    // The fraction is dropped as soon as healing stops, so it cannot be saved up across visits.
    owed_ = 0;
    return;
  }
  // At 15 a second and steps of 0.02 s each step adds 0.3; the fourth reaches 1.2, which gives 1
  // point and keeps 0.2.
  owed_ += perSecond * engine().time().deltaTime();
  const auto whole = static_cast<std::int32_t>(std::floor(owed_));
  if (whole <= 0) return;
  owed_ -= static_cast<float>(whole);
  // Capped: 99 of 100 plus 3 gives 100.
  miner->_currentHealth = std::min(miner->maxHealth, miner->_currentHealth + whole);
  PlayerMove::HealthPlus.raise(miner->_currentHealth);
}

void Clinic::showRing(bool on) {
  healing_ = on;
  // Repaints only on a change, which spares a walk through the ring's renderers on every step.
  if (on == shown_) return;
  shown_ = on;
  paintRing(on ? healColor : idleColor);
}

void Clinic::paintRing(const engine::Color& color) {
  if (engine::Transform* r = ring.get())
    for (engine::gfx::MeshRenderer* m : r->object().getComponentsInChildren<engine::gfx::MeshRenderer>())
      m->material()->setColor(color);
}

}  // namespace game
