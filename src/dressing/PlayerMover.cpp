/*
 * Turns the two input axes into the body's velocity once per frame; while `rb` has no body it does
 * nothing. Axes of (1, -1) at Speed 5 give (5, 0, -5).
 */
#include "src/dressing/PlayerMover.h"

#include "engine/core/Runtime.h"

namespace game {

ORE_DEFINE_COMPONENT(PlayerMover)

void PlayerMover::describe(engine::TypeBuilder<PlayerMover>& t) {
  t.field("Speed", &PlayerMover::Speed);
  t.field("rb", &PlayerMover::rb).tooltip("The body driven by the keyboard axes");
}

void PlayerMover::onFrame() {
  engine::RigidBody* body = rb.get();
  if (!body) return;
  const engine::Input& in = engine().input();
  body->setVelocity({in.axis("Horizontal") * Speed, 0, in.axis("Vertical") * Speed});
}

}  // namespace game
