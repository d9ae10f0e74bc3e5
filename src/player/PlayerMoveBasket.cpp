// The player controller's basket, pickups, delivery, carried pieces between levels and
// its reactions to the trigger zones.
#include <charconv>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "src/core/GamePrefs.h"
#include "src/core/Progress.h"
#include "src/mining/Collectibl.h"
#include "src/player/PlayerMove.h"
#include "src/world/BoatFinish.h"
#include "src/world/CameraControl.h"

namespace game {
namespace {

const std::string kFallLoop = "FallLoop";
// Where the jump from the jump cube lands: the same world point in every level.
const engine::Vec3 kBoatLanding{-0.14f, -0.23f, 80.84f};

// A handle whose object is gone is ignored, so callers need not test it first.
void setActive(const engine::Ref<engine::Object>& o, bool on) {
  if (engine::Object* obj = o.get()) obj->setActive(on);
}

void setColliderOn(engine::Object& piece, bool on) {
  if (engine::Collider* collider = piece.getComponent<engine::Collider>()) collider->setEnabled(on);
}

// The level number a piece's tag names; false for a tag that is not a decimal number.
bool levelOfTag(const std::string& tag, std::int32_t& level) {
  const char* end = tag.data() + tag.size();
  const auto [ptr, ec] = std::from_chars(tag.data(), end, level);
  // The whole tag has to be consumed: "12" gives 12, while "12a" stops at the "a", so ptr differs
  // from end and the tag is refused.
  return ec == std::errc() && ptr == end && !tag.empty();
}

// The feel of a piece landing in the basket: its look swells and settles back. Only a look
// drawn by a child is punched; the piece's own transform carries its collider, and a
// collider that changes size would change the physics the game plays by.
void punch(engine::Transform& piece) {
  auto* look = piece.object().getComponentInChildren<engine::gfx::Renderer>();
  if (!look || &look->transform() == &piece) return;
  engine::tween::punchScale(look->transform(), look->transform().localScale(), 1.5f, 0.2f);
}

}  // namespace

// Null when the camera is gone or carries no CameraControl, so callers test the result before
// using it.
CameraControl* PlayerMove::cameraControl() const {
  engine::gfx::Camera* camera = _camera.get();
  return camera ? camera->getComponent<CameraControl>() : nullptr;
}

void PlayerMove::onTriggerEnter(engine::Collider& other) {
  engine::Object& zone = other.object();
  const engine::Ref<engine::Object> alive(&zone);

  if (zone.compareTag("CharacterStart")) {
    if (CameraControl* camera = cameraControl()) camera->startMove = true;
    setActive(joystickP, true);
    OnTutorialStart.raise();
    zone.setActive(false);
  }
  if (zone.compareTag("Empty") && !isInTrigger) {
    startRoutine(RemoveObjAreal(&zone.transform()));
    YAxis = 0;
    isInTrigger = true;
    ChangeBasket(0);
    progress::setCarriedOther(0);
    progress::setCarriedThisLevel(0);
  }
  if (!alive) return;
  if (Collectibl* piece = zone.getComponent<Collectibl>();
      piece && !piece->isCollectibleTrigger && !fullBasket) {
    isInTrigger = false;
    RemoveCollect();
    CollectObj(&zone.transform());
    piece->isCollectibleTrigger = true;
  }
  if (zone.compareTag("Energy")) {
    EnergyRestart.raise();
    engine::instantiate(_energyEffect, transform().position() + engine::Vec3(0, 1, 0),
                        engine::Quat(1, 0, 0, 0));
  }
  if (zone.compareTag("Health")) {
    HealthRegeneration.raise();
    _currentHealth = maxHealth;
  }
  if (zone.compareTag("BuildUpgrade") && progress::coins() > 0) {
    const engine::Vec3 p = transform().position();
    engine::instantiate(_dollarEffect, {p.x, 2, p.z}, engine::Quat(1, 0, 0, 0));
    OnBilUpgrade.raise();
  }
  if (zone.compareTag("BuildHealth") && progress::coins() > 0) {
    const engine::Vec3 p = transform().position();
    engine::instantiate(_dollarEffect, {p.x, 2, p.z}, engine::Quat(1, 0, 0, 0));
    OnBilHealth.raise();
  }
  if (zone.compareTag("JumpCube") && !startBASKET) {
    // The stick goes away with the leap: a thumb still held would walk the miner off the
    // jump's path and past the boat.
    setActive(joystickP, false);
    ChangeAnimation(kFallLoop);
    engine::tween::jump(transform(), kBoatLanding, 3, 1, 1).ease(engine::tween::Ease::OutQuad);
    // The counts describe what this jump carries, and nothing carried before.
    progress::setCarriedOther(0);
    progress::setCarriedThisLevel(0);
    for (const engine::Ref<engine::Object>& carried : collectibles) {
      engine::Object* piece = carried.get();
      if (!piece) continue;
      std::int32_t level = 0;
      const bool thisLevel = levelOfTag(piece->tag(), level) && level == progress::level();
      const std::string_view key = thisLevel ? progress::kCarriedThisLevel : progress::kCarriedOther;
      progress::write(key, GamePrefs::SaturatingAdd(progress::read(key), 1));
    }
    startBASKET = true;
    OnJumpBoat.raise();
  }
  if (!alive) return;
  if (BoatFinish* boat = zone.getComponent<BoatFinish>()) {
    if (CameraControl* camera = cameraControl()) camera->startMove = false;
    boat->_floatBoat = true;
    transform().setParent(&zone.transform(), true);
    setActive(joystickP, false);
  }
}

void PlayerMove::CollectObj(engine::Ref<engine::Transform> obj) {
  engine::Transform* piece = obj.get();
  if (!piece) return;
  collectibles.emplace_back(&piece->object());
  piece->setParent(&transform(), true);
  // A carried piece's collider is off: riding the miner's body it would be moved in the
  // physics world at every step, and the stack would take pieces and enter pads in the
  // miner's stead. The throw to the delivery area switches it on again.
  setColliderOn(piece->object(), false);
  engine::Vec3 slot(0);
  if (PP_index >= 0 && static_cast<std::size_t>(PP_index) < PapersPlace.size())
    if (engine::Transform* place = PapersPlace[static_cast<std::size_t>(PP_index)].get())
      slot = place->localPosition();
  slot.y += YAxis;
  engine::tween::localMove(*piece, slot, 0);
  piece->setLocalRotation(engine::Quat(1, 0, 0, 0));
  punch(*piece);
  if (PP_index > 1) {
    PP_index = 0;
    YAxis += 0.1f;
  } else {
    PP_index += 1;
  }
  ChangeBasket(1);
}

// Adds to the count, or with 0 empties it. With `maxBasket` at 3, the third piece brings the count
// to 3 and leaves `fullBasket` false; the fourth finds the count full, sets the flag and leaves
// the count at 3.
void PlayerMove::ChangeBasket(std::int32_t value) {
  if (_currentBasket < maxBasket) {
    _currentBasket += value;
    BasketChanqed.raise(_currentBasket);
  } else {
    fullBasket = true;
  }
  // 0 is the reset order. It works on a full basket too, because it is tested apart from the
  // branch above.
  if (value == 0) {
    _currentBasket = 0;
    fullBasket = false;
    BasketChanqed.raise(0);
  }
}

// Only pieces that have landed (they switch themselves off when they pay) are destroyed;
// pieces still on their way stay listed for a later clean-up, so that they still pay.
void PlayerMove::RemoveCollect() {
  for (std::size_t i = collecRemove.size(); i-- > 0;) {
    engine::Object* piece = collecRemove[i].get();
    if (piece && piece->activeSelf()) continue;
    if (piece) engine().destroy(*piece);
    collecRemove.erase(collecRemove.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

engine::Routine PlayerMove::RemoveObjAreal(engine::Ref<engine::Transform> objAreal) {
  std::ptrdiff_t i = static_cast<std::ptrdiff_t>(collectibles.size());
  for (;;) {
    i -= 1;
    // Another delivery may have emptied the basket meanwhile.
    if (i >= static_cast<std::ptrdiff_t>(collectibles.size()))
      i = static_cast<std::ptrdiff_t>(collectibles.size()) - 1;
    if (i < 0) co_return;
    const engine::Ref<engine::Object> carried = collectibles[static_cast<std::size_t>(i)];
    engine::Object* piece = carried.get();
    if (piece)
      if (engine::Transform* area = objAreal.get())
        engine::tween::jump(piece->transform(), area->position(), 3, 1, 0.3f)
            .ease(engine::tween::Ease::OutQuad);
    CoinMove();
    if (piece) {
      piece->transform().setParent(nullptr, true);
      setColliderOn(*piece, true);
      collecRemove.push_back(carried);
    }
    collectibles.erase(collectibles.begin() + i);
    co_await engine::waitSeconds(0.03);
  }
}

void PlayerMove::CoinMove() {
  engine::Transform* canvas = m_canvas ? &m_canvas->transform() : nullptr;
  engine::Object* coin = engine::instantiate(_coin, canvas);
  if (!coin) return;
  coin->setActive(true);
  if (engine::Transform* counter = targetCoin.get()) targetPositionCoin = counter->position();
  engine::tween::move(coin->transform(), targetPositionCoin, 0.8f);
  engine::tween::scale(coin->transform(), engine::Vec3(0), 2);
}

void PlayerMove::StartBasket() {
  const std::int32_t level = progress::level();
  const engine::Vec3 at = transform().position() + engine::Vec3(0, 0, 1.5f);
  for (std::int32_t k = progress::carriedOther(); k > 0; --k) spawnPiece(level, at);
  for (std::int32_t k = progress::carriedThisLevel(); k > 0; --k) spawnPiece(level - 1, at);
}

void PlayerMove::spawnPiece(std::int32_t level, const engine::Vec3& at) {
  // Negative levels are refused before the cast to size_t, which would turn them into huge
  // indices. Level -1 does occur: StartBasket asks for `level - 1`, even when LEVEL is 0.
  if (level < 0 || static_cast<std::size_t>(level) >= startCollectibles.size() ||
      !startCollectibles[static_cast<std::size_t>(level)].valid()) {
    engine::log::error("{}: PlayerMove: no piece template for level {} in startCollectibles ({} entries)",
                       object().name(), level, startCollectibles.size());
    return;
  }
  engine::instantiate(startCollectibles[static_cast<std::size_t>(level)], at, engine::Quat(1, 0, 0, 0));
}

}  // namespace game
