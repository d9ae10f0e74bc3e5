#include "src/player/Clinic.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/gfx/MeshRenderer.h"
#include "src/player/PlayerMove.h"

#include <algorithm>
#include <cmath>

namespace game {

ORE_DEFINE_COMPONENT(Clinic)

void Clinic::describe(engine::TypeBuilder<Clinic>& t) {
  t.field("radius", &Clinic::radius).tooltip("Reach on the ground, metres");
  t.field("perSecond", &Clinic::perSecond).tooltip("Health healed a second");
  t.field("ring", &Clinic::ring).tooltip("The disc that shows the reach");
  t.field("idleColor", &Clinic::idleColor);
  t.field("healColor", &Clinic::healColor);
}

void Clinic::onStarted() {
  if (engine::Object* player = engine::runtime().findWithTag("Player")) miner_ = player->getComponent<PlayerMove>();
  if (engine::gfx::MeshRenderer* r = ring.get()) {
    engine::Transform& t = r->transform();
    const engine::Vec3 s = t.localScale();
    t.setLocalScale({radius * 2, s.y, radius * 2});
    r->material()->setColor(idleColor);
  }
}

void Clinic::onPhysicsStep() {
  PlayerMove* miner = miner_.get();
  engine::Vec3 d = miner ? miner->transform().position() - transform().position() : engine::Vec3(1e9f);
  d.y = 0;
  const bool heal = miner && !miner->isDead() && glm::length(d) <= radius && miner->_currentHealth > 0 &&
                    miner->_currentHealth < miner->maxHealth;
  showRing(heal);
  if (!heal) {
    owed_ = 0;
    return;
  }
  owed_ += perSecond * engine::runtime().time().deltaTime();
  const auto whole = static_cast<std::int32_t>(std::floor(owed_));
  if (whole <= 0) return;
  owed_ -= static_cast<float>(whole);
  miner->_currentHealth = std::min(miner->maxHealth, miner->_currentHealth + whole);
  PlayerMove::HealthPlus.raise(miner->_currentHealth);
}

void Clinic::showRing(bool on) {
  healing_ = on;
  if (on == shown_) return;
  shown_ = on;
  if (engine::gfx::MeshRenderer* r = ring.get()) r->material()->setColor(on ? healColor : idleColor);
}

}  // namespace game
