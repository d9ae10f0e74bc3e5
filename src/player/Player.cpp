/*
 * Moves a carrier by joystick on the physics step and exchanges pieces with zones from the trigger
 * callbacks. Taking is driven by the pile: onTriggerEnter calls Area::Transfer, whose routine
 * calls CollectObj for each piece. Putting down is driven from here: RemoveObjCoroutine calls
 * Area::Collect. isInTrigger links the two halves, as it blocks a second hand-over and also keeps
 * MoveCharacter from starting the walk animation.
 */
#include "src/player/Player.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/FloatingJoystick.h"
#include "src/player/Area.h"

namespace game {

ORE_DEFINE_COMPONENT(Player)

void Player::describe(engine::TypeBuilder<Player>& t) {
  t.field("_moveSpeed", &Player::_moveSpeed).tooltip("World units per second at full deflection");
  t.field("_rotateSpeed", &Player::_rotateSpeed).tooltip("Largest turn per physics step, in radians");
  t.field("joystickPlayer", &Player::joystickPlayer);
  t.field("collectibles", &Player::collectibles).tooltip("Carried pieces, in pickup order");
  t.field("minerFx", &Player::minerFx).tooltip("Shown while standing in a pile");
  t.field("isInTrigger", &Player::isInTrigger);
  t.field("animationPlay", &Player::animationPlay);
  t.field("currentAnimation", &Player::currentAnimation);
  t.field("_rigidbody", &Player::_rigidbody);
  t.op("CollectObj", &Player::CollectObj);
  t.op("ChangeAnimation", &Player::ChangeAnimation);
  t.op("MoveCharacter", &Player::MoveCharacter);
  t.op("RotateCharacter", &Player::RotateCharacter);
}

namespace {

const std::string kMinerIdle = "MinerIdle";
const std::string kWalkForward = "WalkForward";

void setActive(const engine::Ref<engine::Object>& o, bool on) {
  if (engine::Object* obj = o.get()) obj->setActive(on);
}

}  // namespace

void Player::onStarted() {
  // Both components are fetched before ChangeAnimation. It records the name even without an
  // animator, so calling it earlier would mark the idle clip as playing and later requests for it
  // would be ignored.
  _rigidbody = getComponent<engine::RigidBody>();
  animationPlay = getComponent<engine::anim::Animator>();
  ChangeAnimation(kMinerIdle);
  setActive(minerFx, false);
}

void Player::ChangeAnimation(const std::string& animation) {
  // The physics step asks for the same clip again and again; without this test the clip would be
  // started anew each time.
  if (animation == currentAnimation) return;
  if (engine::anim::Animator* animator = animationPlay.get()) animator->play(animation);
  currentAnimation = animation;
}

void Player::onPhysicsStep() {
  const engine::ui::FloatingJoystick* stick = joystickPlayer.get();
  const float h = stick ? stick->horizontal() : 0.0f;
  const float v = stick ? stick->vertical() : 0.0f;
  // A missing joystick reads as 0 on both axes and so counts as standing still.
  if (h == 0 && v == 0) {
    ChangeAnimation(kMinerIdle);
    setActive(minerFx, false);
    if (engine::anim::Animator* animator = animationPlay.get()) animator->speed = 1.3f;
    return;
  }
  MoveCharacter({h, 0, v});
  RotateCharacter({h, 0, v});
}

void Player::MoveCharacter(engine::Vec3 moveDirection) {
  const float dt = engine().time().deltaTime();
  // The deflection scales the step: half deflection at speed 4 over 0.02 s moves 0.04 units.
  const engine::Vec3 step = moveDirection * (_moveSpeed * dt);
  // With a body the move goes through physics; the transform is written directly only when there
  // is none.
  if (engine::RigidBody* body = _rigidbody.get())
    body->movePosition(body->position() + step);
  else
    transform().setPosition(transform().position() + step);
  if (!isInTrigger) ChangeAnimation(kWalkForward);
}

void Player::RotateCharacter(engine::Vec3 moveDirection) {
  engine::Transform& self = transform();
  const engine::Vec3 forward = self.forward();
  // Written as a negated comparison so that an angle that is not a number also ends here.
  if (!(engine::math::angle(forward, moveDirection) > 0)) return;
  // The limit is not multiplied by the step time, so the turn rate depends on the step length: 0.1
  // at 50 steps a second allows 5 radians a second.
  const engine::Vec3 turned = engine::math::rotateTowards(forward, moveDirection, _rotateSpeed, 0);
  self.setRotation(engine::math::lookRotation(turned, engine::math::up()));
}

void Player::onTriggerEnter(engine::Collider& other) {
  engine::Object& zone = other.object();
  if (zone.compareTag("Fill") && !isInTrigger) {
    if (Area* area = zone.getComponent<Area>()) {
      area->Transfer();
      // Set only when the zone really has an Area; otherwise no hand-over began and the next zone
      // must stay open.
      isInTrigger = true;
    }
  }
  if (zone.compareTag("Empty") && !isInTrigger) {
    startRoutine(RemoveObjCoroutine(&zone.transform()));
    isInTrigger = true;
  }
}

void Player::onTriggerStay(engine::Collider& other) {
  engine::Object& zone = other.object();
  if (zone.compareTag("Fill")) setActive(minerFx, true);
  // Tested after the effect was switched on above, so at the last piece the effect ends up off.
  if (const Area* area = zone.getComponent<Area>(); area && area->damageCollect == 1) {
    setActive(minerFx, false);
    isInTrigger = false;
  }
}

void Player::onTriggerExit(engine::Collider&) { isInTrigger = false; }

void Player::CollectObj(engine::Ref<engine::Transform> obj) {
  engine::Transform* piece = obj.get();
  if (!piece) return;
  collectibles.push_back(obj);
  piece->setParent(&transform(), true);
  // The first piece gets k = 0 and height 1, the seventh k = 6 and height 2.
  const float k = static_cast<float>(collectibles.size() - 1);
  engine::tween::localMove(*piece, {0, k / 6 + 1, -0.39f}, 0);
  piece->setLocalRotation(engine::Quat(1, 0, 0, 0));
}

// Holds the zone as a handle and resolves it again for every piece, since it may be destroyed
// during a wait. The remaining pieces are then still detached and leave the list, but no area
// receives them. Unlike the pile's hand-over, leaving the zone does not stop this routine.
engine::Routine Player::RemoveObjCoroutine(engine::Ref<engine::Transform> area) {
  // Limited to the number carried at the start; pieces picked up meanwhile add no turns.
  for (std::size_t n = collectibles.size(); n > 0 && !collectibles.empty(); --n) {
    const engine::Ref<engine::Transform> piece = collectibles.back();
    collectibles.pop_back();
    if (engine::Transform* t = piece.get()) {
      t->setParent(nullptr, true);
      if (engine::Transform* zone = area.get())
        if (Area* drop = zone->object().getComponent<Area>()) drop->Collect(piece);
    }
    co_await engine::waitSeconds(0.15);
  }
}

}  // namespace game
