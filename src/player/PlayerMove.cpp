// The player controller: data, creation and start, movement, turning, animation, enemy
// hits, death and the stop at the end of the level. Targeting lives in
// PlayerMoveTargeting.cpp, the basket and the trigger zones in PlayerMoveBasket.cpp.
#include "src/player/PlayerMove.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingJoystick.h"
#include "src/core/Progress.h"
#include "src/core/events/ButtonLaserUpgradeEvents.h"
#include "src/core/events/ButtonUpgradeEvents.h"
#include "src/core/events/FinishLevelEvents.h"
#include "src/core/events/LazerCollisionEvents.h"
#include "src/player/Player.h"

namespace game {

ORE_DEFINE_COMPONENT(PlayerMove)

void PlayerMove::describe(engine::TypeBuilder<PlayerMove>& t) {
  t.field("joystickP", &PlayerMove::joystickP).tooltip("The joystick's object: hidden until the run begins");
  t.field("_camera", &PlayerMove::_camera).tooltip("The main camera, with its CameraControl");
  t.field("_rotateSpeed", &PlayerMove::_rotateSpeed).tooltip("Turn rate until the first move step");
  t.field("joystickPlayer", &PlayerMove::joystickPlayer);
  t.field("collectibles", &PlayerMove::collectibles).heading("Basket");
  t.field("collecRemove", &PlayerMove::collecRemove);
  t.field("PapersPlace", &PlayerMove::PapersPlace)
      .tooltip("Basket slots: 0, 1 and 2 are the stack's columns");
  t.field("_laserCannon", &PlayerMove::_laserCannon).heading("Lasers").tooltip("Gun models by laser number");
  t.field("_laserRYA", &PlayerMove::_laserRYA).tooltip("Beam objects (with LazerCollision) by laser number");
  t.field("distance", &PlayerMove::distance).tooltip("Targeting radius");
  t.field("currentTarget", &PlayerMove::currentTarget);
  t.field("_dollarEffect", &PlayerMove::_dollarEffect).heading("Effects");
  t.field("_energyEffect", &PlayerMove::_energyEffect);
  t.field("_upgradeEffect", &PlayerMove::_upgradeEffect);
  t.field("_coin", &PlayerMove::_coin).tooltip("Coin icon that flies to the HUD at a delivery");
  t.field("targetCoin", &PlayerMove::targetCoin).tooltip("The HUD coin counter");
  t.field("startCollectibles", &PlayerMove::startCollectibles).tooltip("Piece templates by level number");
  t.field("maxBasket", &PlayerMove::maxBasket).heading("State");
  t.field("_currentBasket", &PlayerMove::_currentBasket);
  t.property("fullBasket", &PlayerMove::fullBasketValue, &PlayerMove::setFullBasket)
      .tooltip("Shared by every piece: no pickups while set");
  t.field("maxHealth", &PlayerMove::maxHealth);
  t.field("_currentHealth", &PlayerMove::_currentHealth);
  t.field("maxSpeedMove", &PlayerMove::maxSpeedMove);
  t.field("isInTrigger", &PlayerMove::isInTrigger);
  t.field("PP_index", &PlayerMove::PP_index);
  t.field("YAxis", &PlayerMove::YAxis);
  t.field("animationPlay", &PlayerMove::animationPlay);
  t.field("currentAnimation", &PlayerMove::currentAnimation);
  t.field("_rigidbody", &PlayerMove::_rigidbody);
  t.field("energyLazer", &PlayerMove::energyLazer);
  t.field("startBASKET", &PlayerMove::startBASKET);
  t.field("movePlayer", &PlayerMove::movePlayer);
  t.field("targetPositionCoin", &PlayerMove::targetPositionCoin);
  t.field("m_canvas", &PlayerMove::m_canvas);
  // Exposed for reading only, because dead_ must change together with the StandUp routine that
  // ends it.
  t.readOnly("isDead", &PlayerMove::isDead);
  t.op("ChangeAnimation", &PlayerMove::ChangeAnimation);
  t.op("MoveCharacter", &PlayerMove::MoveCharacter);
  t.op("RotateCharacter", &PlayerMove::RotateCharacter);
  t.op("PlayerDeath", &PlayerMove::PlayerDeath);
  t.op("PlayerStop", &PlayerMove::PlayerStop);
  t.op("SegmentHitDetect", &PlayerMove::SegmentHitDetect);
  t.op("SearchTarget", &PlayerMove::SearchTarget);
  t.op("ActiveLaser", &PlayerMove::ActiveLaser);
  t.op("ActiveResources", &PlayerMove::ActiveResources);
  t.op("UpgradePlayer", &PlayerMove::UpgradePlayer);
  t.op("ActiveEnergy", &PlayerMove::ActiveEnergy);
  t.op("CollectObj", &PlayerMove::CollectObj);
  t.op("ChangeBasket", &PlayerMove::ChangeBasket);
  t.op("RemoveCollect", &PlayerMove::RemoveCollect);
  t.op("CoinMove", &PlayerMove::CoinMove);
  t.op("StartBasket", &PlayerMove::StartBasket);
}

namespace {

const std::string kIdle = "Idle";
const std::string kDying = "Dying";

}  // namespace

// The nine basket slots exist from construction on; the reserved room lets inRange_ take up to 64
// entries without growing.
PlayerMove::PlayerMove() : PapersPlace(9) { inRange_.reserve(64); }

void PlayerMove::onCreated() {
  ActiveLaser();
  if (engine::Transform* coin = targetCoin.get()) targetPositionCoin = coin->position();
  // Cleared first, so that no earlier value remains when "CanvasGame" is not found or has no
  // Canvas.
  m_canvas = nullptr;
  if (engine::Object* canvas = engine().find("CanvasGame"))
    m_canvas = canvas->getComponent<engine::ui::Canvas>();
  // The flag is shared by every piece, so one left set would block pickups from the start.
  fullBasket = false;
}

// Both upgrade channels lead to ActiveResources, and EnergyNull brings in the state of the laser's
// energy. A character that was down when switched off waits the full two seconds again, however
// long it had already lain there.
void PlayerMove::onEnabled() {
  subs_.add<&PlayerMove::ActiveResources>(ButtonUpgradeEvents::OnUpgrade, this);
  subs_.add<&PlayerMove::ActiveResources>(ButtonLaserUpgradeEvents::OnUpgradeLaser, this);
  subs_.add<&PlayerMove::PlayerStop>(FinishLevelEvents::OnGameOver, this);
  subs_.add<&PlayerMove::ActiveEnergy>(LazerCollisionEvents::EnergyNull, this);
  // Switching the object off stops its routines: one that was down still gets up.
  if (dead_) startRoutine(StandUp(), "StandUp");
}

// Enabling subscribes anew each time, so everything is dropped here.
void PlayerMove::onDisabled() { subs_.clear(); }

void PlayerMove::onStarted() {
  // The body and the animator come first: ChangeAnimation plays through animationPlay, and it
  // records the clip name even if there is no animator to play it.
  _rigidbody = getComponent<engine::RigidBody>();
  animationPlay = getComponent<engine::anim::Animator>();
  ChangeAnimation(kIdle);
  maxBasket = progress::basketMax();
  maxHealth = progress::healthMax();
  energyLazer = false;
  maxSpeedMove = progress::moveSpeed();
  movePlayer = false;
  dead_ = false;
  // Has to follow the reading of maxHealth above, or the run would start with an outdated amount.
  _currentHealth = maxHealth;
  if (engine::Object* joystick = joystickP.get()) joystick->setActive(false);
  // The count is back at 0 before StartBasket runs.
  _currentBasket = 0;
  StartBasket();
}

// Runs in a fixed order: remove leftover physics motion, then either hold a character that is down
// or move and turn a living one, then target, and last correct the height. movePlayer is settled
// before SegmentHitDetect, so targeting sees this step's value.
void PlayerMove::onPhysicsStep() {
  if (engine::RigidBody* body = _rigidbody.get()) {
    // Collisions may have pushed the body; zeroing both velocities on each step keeps such a push
    // from turning into drift or spin, and leaves the travel to MoveCharacter.
    body->setVelocity(engine::Vec3(0));
    body->setAngularVelocity(engine::Vec3(0));
  }
  if (dead_) {
    // Down: no moving, no turning, no firing; "Dying" stays until the character stands up.
    movePlayer = false;
    // Repeated on every step rather than sent once, so a laser model that is enabled while the
    // character is down receives the order too.
    OnPlayLazer.raise(false);
  } else {
    // From the leap to the departure boat on, the level is over for the stick: whatever
    // still deflects it (a held override) would carry the miner off the jump or the deck.
    const engine::ui::FloatingJoystick* stick = startBASKET ? nullptr : joystickPlayer.get();
    // A null stick reads as 0 on both axes, which covers a missing joystick as well as the end of
    // the level.
    const float h = stick ? stick->horizontal() : 0.0f;
    const float v = stick ? stick->vertical() : 0.0f;
    if (h != 0 || v != 0) {
      const engine::Vec3 direction(h, 0, v);
      MoveCharacter(direction);
      // While there is a target, the stick moves the character without turning it.
      if (!currentTarget) RotateCharacter(direction);
      movePlayer = true;
    } else {
      movePlayer = false;
    }
    // Called whether or not the stick is deflected, so targeting also works while standing still.
    SegmentHitDetect();
  }
  engine::Transform& self = transform();
  const engine::Vec3 p = self.position();
  // Corrects only a character above the ground; a height below 0 is left alone here.
  if (p.y > 0) self.setPosition({p.x, 0, p.z});
}

void PlayerMove::MoveCharacter(engine::Vec3 moveDirection) {
  const float dt = engine().time().deltaTime();
  // Half deflection at speed 5 over 0.02 s gives a step of 0.05 units.
  const engine::Vec3 step = moveDirection * (static_cast<float>(maxSpeedMove) * dt);
  if (engine::RigidBody* body = _rigidbody.get()) {
    const engine::Vec3 p = body->position();
    // The move and the position stay on the ground plane.
    body->movePosition({p.x + step.x, 0, p.z + step.z});
    // Uses p, the position from before the step, so this call changes nothing but the height; the
    // horizontal travel is left to movePosition.
    body->setPosition({p.x, 0, p.z});
  } else {
    const engine::Vec3 p = transform().position();
    transform().setPosition({p.x + step.x, 0, p.z + step.z});
  }
  // Both rates are read again after each move, so an upgrade takes effect without any notice to
  // this class. The new speed counts from the next step, but the new turn rate counts at once,
  // because onPhysicsStep calls RotateCharacter after this method.
  maxSpeedMove = progress::moveSpeed();
  _rotateSpeed = progress::turnSpeed();
}

void PlayerMove::RotateCharacter(engine::Vec3 moveDirection) {
  engine::Transform& self = transform();
  const engine::Vec3 forward = self.forward();
  // Already facing that way, or an angle that is not a number: there is nothing to turn.
  if (!(engine::math::angle(forward, moveDirection) > 0)) return;
  const float dt = engine().time().deltaTime();
  // Here the rate is multiplied by the step time, unlike in Player: a rate of 10 over 0.02 s
  // allows at most 0.2 radians in one step.
  const engine::Vec3 turned = engine::math::rotateTowards(forward, moveDirection, _rotateSpeed * dt, 0);
  const engine::Quat look = engine::math::lookRotation(turned, engine::math::up());
  self.setRotation(look);
  self.rotate({0, look.y, 0});
}

void PlayerMove::ChangeAnimation(const std::string& animation) {
  // Lets callers ask for a clip on every step without restarting it.
  if (animation == currentAnimation) return;
  if (engine::anim::Animator* animator = animationPlay.get()) {
    animator->play(animation);
    // Set only when the clip changes, so a new animation speed shows from the next change on.
    animator->speed = progress::animationSpeed();
  }
  currentAnimation = animation;
}

// Each new contact with an enemy costs a fixed 20; staying in contact costs nothing more here.
// From 50 health, three hits give 30, 10 and -10, and the third one calls PlayerDeath. The value
// is not held at 0, so HealthMinus can carry a negative number. Hits also count while the
// character is down.
void PlayerMove::onCollisionEnter(const engine::Collision& collision) {
  // The collider is tested first, so a contact without one is dropped before its object is asked
  // for.
  if (!collision.collider || !collision.object().compareTag("Enemies")) return;
  _currentHealth -= 20;
  HealthMinus.raise(_currentHealth);
  if (_currentHealth <= 0) PlayerDeath();
}

// May be called again while the character is down, by a further hit. OnGameRestart is then raised
// once more, but the clip is not restarted, since ChangeAnimation ignores a repeated name.
void PlayerMove::PlayerDeath() {
  ChangeAnimation(kDying);
  OnGameRestart.raise();
  // Keeps a single StandUp running: with hits at 0 s and 1 s the character rises 2 s after the
  // first, and no second routine refills its health later.
  if (dead_) return;
  dead_ = true;
  startRoutine(StandUp(), "StandUp");
}

// Ends the state that PlayerDeath began. From the next physics step on, the stick and targeting
// work again.
engine::Routine PlayerMove::StandUp() {
  co_await engine::waitSeconds(2);
  dead_ = false;
  // Set outright rather than added to, which also wipes out any hits taken while down, and done
  // before HealthRegeneration so that listeners can read the full value.
  _currentHealth = maxHealth;
  HealthRegeneration.raise();
}

// Only hides the joystick's object. The physics step keeps running, so targeting goes on after the
// level has ended.
void PlayerMove::PlayerStop() {
  if (engine::Object* joystick = joystickP.get()) joystick->setActive(false);
}

}  // namespace game
