#pragma once
// The miner the user steers: movement under the floating joystick, turning, animation,
// health and enemy hits, automatic targeting of the nearest deposit and the laser's fire
// order, the basket of pieces on its back, delivery, and the character's reactions to the
// trigger zones it walks into.
//
// What the rest of the game may rely on:
// - Every physics step the character stands still unless the joystick is deflected, keeps
//   or finds a target (a collider tagged "Container" within `distance`) and raises
//   `OnPlayLazer`: true while it holds a target and the laser has energy. A target is kept
//   however far the character walks, until it is destroyed or the energy runs out.
// - Maxima are read from the store at start and after every purchase; speed, turn rate
//   and animation speed follow "SPEEDMoveMax".
// - The basket takes pieces while `fullBasket` is false; the count stops at the capacity
//   and the piece that arrives at a full count raises `fullBasket`. Delivery throws the
//   pieces out last first, one per 0.03 s; each pays when it lands in the area.
// - A dead character (health at 0 or below) stops moving, turning and firing while
//   "Dying" plays for 2 s, then stands up again where it is with full health
//   (`HealthRegeneration` is raised); nothing saved changes.
// - At the jump to the boat the carry-over counts start again from 0 and count the pieces
//   carried, by their level tag; a tag that is not a decimal number counts with the
//   pieces of other levels.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "src/core/Singleton.h"
#include "src/core/events/PlayerMoveEvents.h"

namespace engine {
class Collider;
class Object;
class RigidBody;
class Transform;
namespace anim {
class Animator;
}
namespace gfx {
class Camera;
}
namespace ui {
class Canvas;
class FloatingJoystick;
}  // namespace ui
}  // namespace engine

namespace game {

class CameraControl;
class Player;

class PlayerMove final : public Singleton<Player>, public PlayerMoveEvents {
  ORE_COMPONENT(PlayerMove)

 public:
  // Its channels (`PlayerMove::<name>`) are inherited from PlayerMoveEvents.

  PlayerMove();

  /// The on-screen joystick's object: hidden until the run begins, and again from the jump
  /// to the departure boat on.
  engine::Ref<engine::Object> joystickP;
  /// The main camera; its CameraControl follows the character once the run begins.
  engine::Ref<engine::gfx::Camera> _camera;
  /// Radians per second toward the move direction; interpolation rate toward a target.
  float _rotateSpeed = 0;
  engine::Ref<engine::ui::FloatingJoystick> joystickPlayer;
  /// Pieces in the basket, in pickup order.
  std::vector<engine::Ref<engine::Object>> collectibles;
  /// Delivered pieces waiting to be destroyed.
  std::vector<engine::Ref<engine::Object>> collecRemove;
  /// Basket slots; entries 0, 1 and 2 are the columns of the stack.
  std::vector<engine::Ref<engine::Transform>> PapersPlace;
  /// Gun models and beam objects, by laser number.
  std::vector<engine::Ref<engine::Object>> _laserCannon;
  std::vector<engine::Ref<engine::Object>> _laserRYA;
  /// Targeting radius.
  float distance = 0;
  engine::Ref<engine::Object> currentTarget;
  engine::Prefab _dollarEffect;
  engine::Prefab _energyEffect;
  engine::Prefab _upgradeEffect;
  /// The coin icon that flies to the HUD at a delivery.
  engine::Prefab _coin;
  /// The HUD coin counter.
  engine::Ref<engine::Transform> targetCoin;
  /// Piece templates by level number.
  std::vector<engine::Prefab> startCollectibles;
  std::int32_t maxBasket = 0;
  std::int32_t _currentBasket = 0;
  std::int32_t maxHealth = 100;
  /// May go below 0.
  std::int32_t _currentHealth = 0;
  /// World units per second at full deflection.
  std::int32_t maxSpeedMove = 0;
  /// Delivery latch: set when a delivery starts, cleared by the next pickup.
  bool isInTrigger = false;
  /// Next basket slot (0 to 2) and the height of the current layer.
  std::int32_t PP_index = 0;
  float YAxis = 0;
  engine::Ref<engine::anim::Animator> animationPlay;
  /// The state last started.
  std::string currentAnimation;
  engine::Ref<engine::RigidBody> _rigidbody;
  /// The laser's energy is exhausted.
  bool energyLazer = false;
  /// The jump to the boat has been handled.
  bool startBASKET = false;
  /// The joystick was deflected in this physics step.
  bool movePlayer = false;
  /// World position of `targetCoin` as the last delivery read it: the HUD is laid out anew
  /// for every screen size, so each delivery takes the counter's live position.
  engine::Vec3 targetPositionCoin{0};
  engine::Ref<engine::ui::Canvas> m_canvas;

  // Movement, animation, health.
  void ChangeAnimation(const std::string& animation);
  void MoveCharacter(engine::Vec3 moveDirection);
  void RotateCharacter(engine::Vec3 moveDirection);
  void PlayerDeath();
  void PlayerStop();

  // Targeting and the laser.
  void SegmentHitDetect();
  engine::Object* SearchTarget();
  void ActiveLaser();
  void ActiveResources();
  void UpgradePlayer();
  void ActiveEnergy(bool value);

  // Basket and delivery.
  void CollectObj(engine::Ref<engine::Transform> obj);
  void ChangeBasket(std::int32_t value);
  void RemoveCollect();
  void CoinMove();
  void StartBasket();

  /// True from a death until the character stands up again.
  bool isDead() const { return dead_; }

  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;
  void onStarted() override;
  void onPhysicsStep() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onCollisionEnter(const engine::Collision& collision) override;

 private:
  Subscriptions subs_;
  engine::Routine RemoveObjAreal(engine::Ref<engine::Transform> objAreal);
  engine::Routine StandUp();
  CameraControl* cameraControl() const;
  engine::Object* activeGun() const;
  void spawnPiece(std::int32_t level, const engine::Vec3& at);
  bool fullBasketValue() const { return fullBasket; }
  void setFullBasket(bool value) { fullBasket = value; }

  bool dead_ = false;
  // The sphere query's results, kept between steps so that a step allocates nothing.
  std::vector<engine::Collider*> inRange_;
};

}  // namespace game
