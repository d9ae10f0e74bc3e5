/*
 * Moves pieces out of a pile one at a time and stacks pieces that arrive. Transfer and
 * CollectDamage both start RemoveCoroutine, which takes from the end of the list and calls
 * Player::CollectObj; Collect is the receiving side, called by Player's own routine. damageCollect
 * is the counter that ColorChange reads and that ends the pile when it runs out.
 */
#include "src/player/Area.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TweenManager.h"
#include "src/player/Player.h"

namespace game {

ORE_DEFINE_COMPONENT(Area)

void Area::describe(engine::TypeBuilder<Area>& t) {
  t.field("collectibles", &Area::collectibles).tooltip("Pieces lying in the area");
  t.field("damageCollect", &Area::damageCollect).tooltip("Pieces the pile still has to give");
  t.field("_destroyEffect", &Area::_destroyEffect).tooltip("Created when a pile is used up");
  t.field("_colorEffect", &Area::_colorEffect).tooltip("The pile's colours with 1, 2 and 3 pieces left");
  t.op("Collect", &Area::Collect);
  t.op("Transfer", &Area::Transfer);
  t.op("CollectDamage", &Area::CollectDamage);
  t.op("ColorChange", &Area::ColorChange);
}

namespace {
// The name ties start and stop together: onTriggerExit finds the running hand-over by it.
constexpr const char* kHandOver = "RemoveCoroutine";
}

// Taken once; Collect adds to the list without raising this counter.
void Area::onStarted() { damageCollect = static_cast<std::int32_t>(collectibles.size()); }

void Area::Collect(engine::Ref<engine::Transform> obj) {
  engine::Transform* piece = obj.get();
  if (!piece) return;
  collectibles.push_back(obj);
  piece->setParent(&transform(), true);
  // The new piece is already in the list, so the third one gets k = 2 and a height of 0.4.
  const float k = static_cast<float>(collectibles.size() - 1);
  engine::tween::localMove(*piece, {0, k / 5, 0}, 1);
  piece->setLocalRotation(engine::Quat(1, 0, 0, 0));
}

void Area::Transfer() { startRoutine(RemoveCoroutine(), kHandOver); }

void Area::CollectDamage() {
  // Only the step from 1 to 0 starts the hand-over; later calls count below 0 without starting
  // another.
  const std::int32_t before = damageCollect;
  damageCollect -= 1;
  if (before == 1) startRoutine(RemoveCoroutine(), kHandOver);
}

engine::Routine Area::RemoveCoroutine() {
  // The count is fixed at the start, and the list is tested again because it may change during the
  // waits.
  for (std::size_t n = collectibles.size(); n > 0 && !collectibles.empty(); --n) {
    Player* player = Player::Instance(object().registry());
    // Checked before a piece is taken out, so none is lost when there is no Player.
    if (!player) co_return;
    const engine::Ref<engine::Transform> piece = collectibles.back();
    collectibles.pop_back();
    if (engine::Transform* t = piece.get()) {
      t->setParent(nullptr, true);
      player->CollectObj(piece);
    }
    damageCollect -= 1;
    // At most one of the three calls matches: with 2 pieces left, only ColorChange(1) paints,
    // using entry 1.
    ColorChange(0);
    ColorChange(1);
    ColorChange(2);
    if (damageCollect <= 0 && object().compareTag("Fill")) {
      const engine::Vec3 p = transform().position();
      engine::instantiate(_destroyEffect, {p.x, -1, p.z}, engine::Quat(1, 0, 0, 0));
      engine().destroy(object());
      // The routine's own object has just been destroyed, so it must not go on to the wait.
      co_return;
    }
    co_await engine::waitSeconds(0.15);
  }
}

void Area::ColorChange(std::int32_t caunt) {
  if (damageCollect != caunt + 1) return;
  // A colour list shorter than three leaves the pile's colour as it is.
  if (caunt < 0 || static_cast<std::size_t>(caunt) >= _colorEffect.size()) return;
  if (engine::gfx::Renderer* renderer = getComponent<engine::gfx::Renderer>())
    renderer->material()->setColor(_colorEffect[static_cast<std::size_t>(caunt)]);
}

// The routine can only be halted at its wait, between two pieces, so a later Transfer continues
// with the list and counter as they stand.
void Area::onTriggerExit(engine::Collider&) { stopRoutine(kHandOver); }

}  // namespace game
