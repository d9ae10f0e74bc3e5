/*
 * Condenses the running scene into a PlaySnapshot: the player, things to mine or collect, pads,
 * HUD gauges, upgrade offers and close buttons, with positions reduced to the ground plane. take()
 * refills the caller's snapshot from scratch, asking the runtime for objects by type and tag, and
 * turns each into a Place through placeOf, which caches collider bounds in boxes_ between calls.
 * Gauges and prices are parsed from the text on screen, while coins, level and active laser come
 * from the saved progress.
 */
#include "src/game/PlaySnapshot.h"

#include <cstdlib>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/gfx/LineRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/core/Progress.h"
#include "src/game/GameManager.h"
#include "src/mining/Collectibl.h"
#include "src/mining/DollarCoin.h"
#include "src/mining/LazerCollision.h"
#include "src/player/PlayerMove.h"
#include "src/sdk/GDPR_screen_handler.h"
#include "src/ui/ButtonLaserUpgrade.h"
#include "src/ui/ButtonUpgrade.h"
#include "src/ui/DestroyPopup.h"
#include "src/ui/UpgradeGun.h"
#include "src/ui/UpgradeResources.h"
#include "src/world/BoatFinish.h"
#include "src/world/BoatMove.h"
#include "src/world/CameraControl.h"
#include "src/world/FinishLevel.h"

namespace game {

static_assert(kStatBasket == progress::kBasketMax && kStatEnergy == progress::kEnergyMax &&
                  kStatSpeed == progress::kSpeedLevel && kStatHealth == progress::kHealthMax,
              "the snapshot names the stats the saved progress keeps");
// Adding a level without raising the island count stops the build here.
static_assert(kIslandCount == FinishLevel::kLevelCount);

namespace {

// World z becomes the y of the result: (3, 7, -2) gives (3, -2). Code using a Place must read its
// y as depth, not height.
engine::Vec2 flat(const engine::Vec3& v) { return {v.x, v.z}; }

// Folds the change count and address of the transform and of each ancestor into one number. World
// bounds depend on the whole chain, so moving a parent or hanging the object under another one
// must change the result too.
std::uint64_t placementOf(const engine::Transform& t) {
  std::uint64_t h = 1469598103934665603ull;
  for (const engine::Transform* p = &t; p; p = p->parent()) {
    h = (h ^ p->changeCount()) * 1099511628211ull;
    h = (h ^ reinterpret_cast<std::uintptr_t>(p)) * 1099511628211ull;
  }
  return h;
}

// Compares which mesh is used, not what is in it; placeOf checks the mesh version separately.
bool sameShape(const engine::ColliderShape& a, const engine::ColliderShape& b) {
  return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius &&
         a.height == b.height && a.direction == b.direction && a.mesh == b.mesh;
}

}  // namespace

// The object's collider box on the ground plane, or its position when it has none.
Place PlaySnapshotTaker::placeOf(engine::Object& o) {
  Place p;
  p.object = engine::Ref<engine::Object>(&o);
  if (const auto* c = o.getComponent<engine::Collider>()) {
    // The cache is keyed by the collider's address, which may be reused after a collider is gone,
    // so the owner's uid is compared as well.
    Box& box = boxes_[c];
    engine::ColliderShape shape = c->shape();
    const std::uint64_t placement = placementOf(c->transform());
    const std::uint64_t meshVersion = shape.mesh ? shape.mesh->version() : 0;
    if (box.uid != o.uid() || box.placement != placement || box.meshVersion != meshVersion ||
        !sameShape(box.shape, shape)) {
      // The only place that asks the collider for its bounds; an unchanged collider reuses the
      // stored box.
      box = {o.uid(), placement, meshVersion, std::move(shape), c->bounds()};
    }
    const auto& b = box.bounds;
    const engine::Vec3 size = b.size();
    // A box with extent on just one ground axis still counts. One with none on either falls
    // through to the object's position.
    if (size.x > 0 || size.z > 0) {
      p.center = flat(b.center());
      p.half = {size.x * 0.5f, size.z * 0.5f};
      return p;
    }
  }
  p.center = flat(o.transform().position());
  return p;
}

std::optional<Place> PlaySnapshotTaker::firstTagged(engine::Runtime& e, const char* tag) {
  if (engine::Object* o = e.findWithTag(tag)) return placeOf(*o);
  return std::nullopt;
}

template <class Zone>
std::optional<Place> PlaySnapshotTaker::firstZone(engine::Runtime& e) {
  if (Zone* z = e.findFirstActive<Zone>()) return placeOf(z->object());
  return std::nullopt;
}

namespace {

// An unset reference gives an empty string, which parseNumber rejects, so a price read from it
// becomes -1.
std::string labelOf(const engine::Ref<engine::ui::Text>& t) { return t ? t->text() : std::string(); }

// The label on a panel button: the text on its first child.
std::string faceLabel(engine::Object& button) {
  // Looks at direct children only and passes over those without a text. The empty result matches
  // neither "MAX" nor "PURCHASED".
  for (engine::Transform* c : button.transform().children())
    if (const auto* t = c->object().getComponent<engine::ui::Text>()) return t->text();
  return {};
}

// The walk starts at the parent, so an object is not below itself.
bool isBelow(engine::Object& o, const engine::Object& ancestor) {
  for (const engine::Transform* t = o.transform().parent(); t; t = t->parent())
    if (&t->object() == &ancestor) return true;
  return false;
}

}  // namespace

// Edges count as inside. With center.x 10, half.x 2 and margin 0.5, x may run from 7.5 to 12.5.
bool Place::contains(engine::Vec2 p, float margin) const {
  return std::abs(p.x - center.x) <= half.x + margin && std::abs(p.y - center.y) <= half.y + margin;
}

// Writes to out only once both halves have parsed, so a failure leaves it as it was. "12/50" gives
// value 12 and max 50; "12/" and "1/2/3" fail.
bool parseGauge(const std::string& text, Gauge& out) {
  const auto slash = text.find('/');
  if (slash == std::string::npos) return false;
  const auto v = parseNumber(text.substr(0, slash));
  const auto m = parseNumber(text.substr(slash + 1));
  if (!v || !m) return false;
  out.known = true;
  out.value = *v;
  out.max = *m;
  out.text = text;
  return true;
}

// Accepts spaces around an optional minus and digits, at most ten characters once trimmed. " -45 "
// gives -45; "", "-", "+5" and "12a" give nullopt.
std::optional<int> parseNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t j = text.size();
  while (j > i && text[j - 1] == ' ') --j;
  if (i == j || j - i > 10) return std::nullopt;
  size_t k = i;
  if (text[k] == '-') ++k;
  if (k == j) return std::nullopt;
  for (size_t n = k; n < j; ++n)
    if (text[n] < '0' || text[n] > '9') return std::nullopt;
  return static_cast<int>(std::strtol(text.c_str() + i, nullptr, 10));
}

bool levelLoaded(engine::Runtime& engine) { return engine.findFirstActive<GameManager>() != nullptr; }

PlayProgress savedProgress() { return {progress::coins(), progress::level(), progress::activeLaser()}; }

void PlaySnapshotTaker::take(engine::Runtime& e, PlaySnapshot& out) {
  // A fresh snapshot whose lists keep their storage.
  std::vector<Place> lists[4] = {std::move(out.deposits), std::move(out.pieces), std::move(out.dollars),
                                 std::move(out.enemies)};
  std::vector<Offer> keptOffers = std::move(out.offers);
  std::vector<engine::ui::Button*> keptClose = std::move(out.closeButtons);
  // Boxes of removed colliders go now and then (their entries are only ever replaced).
  if (boxes_.size() > 4096) boxes_.clear();
  // Resets every field, so whatever is not found below keeps its default and nothing lingers from
  // the previous call. The lists were moved out first because this assignment would drop their
  // storage.
  out = PlaySnapshot();
  for (auto* list : {&lists[0], &lists[1], &lists[2], &lists[3]}) list->clear();
  keptOffers.clear();
  keptClose.clear();
  out.deposits = std::move(lists[0]);
  out.pieces = std::move(lists[1]);
  out.dollars = std::move(lists[2]);
  out.enemies = std::move(lists[3]);
  out.offers = std::move(keptOffers);
  out.closeButtons = std::move(keptClose);
  // Must come before the laser offers, which compare against out.activeLaser.
  const PlayProgress saved = savedProgress();
  out.coins = saved.coins;
  out.level = saved.level;
  out.activeLaser = saved.activeLaser;

  PlayerMove* pm = e.findFirstActive<PlayerMove>();
  if (pm) {
    engine::Object& o = pm->object();
    out.hasPlayer = true;
    out.player = engine::Ref<engine::Object>(&o);
    out.position = flat(o.transform().position());
    out.height = o.transform().position().y;
    out.onArrivalBoat = o.getComponentInParent<BoatMove>() != nullptr;
    out.onDepartureBoat = o.getComponentInParent<BoatFinish>() != nullptr;
    out.dead = pm->isDead();
    out.range = pm->distance;
    // A target that is inactive or already being destroyed is left out.
    if (engine::Object* t = pm->currentTarget.get(); t && t->activeInHierarchy() && !t->isDestroying())
      out.target = placeOf(*t);
  }
  if (const auto* camera = e.findFirstActive<CameraControl>()) out.cameraHeight = camera->offset.y;

  for (LazerCollision* l : e.findAllActive<LazerCollision>())
    if (const engine::gfx::LineRenderer* line = l->Laser.get(); line && line->isActive()) out.beamOn = true;
  for (engine::Object* o : e.findAllWithTag("Container")) out.deposits.push_back(placeOf(*o));
  for (engine::Object* o : e.findAllWithTag("Enemies")) out.enemies.push_back(placeOf(*o));
  for (Collectibl* c : e.findAllActive<Collectibl>()) {
    engine::Object& o = c->object();
    // Tested before the carried check, so a piece on its way out is neither counted as carried nor
    // listed.
    if (o.isDestroying()) continue;
    if (pm && isBelow(o, pm->object())) {
      ++out.carried;
      continue;
    }
    // Pieces under the player were counted above; of the rest, those with isCollectibleTrigger set
    // are not listed.
    if (!c->isCollectibleTrigger) {
      out.pieces.push_back(placeOf(o));
      out.pieces.back().piece = true;
    }
  }
  for (DollarCoin* d : e.findAllActive<DollarCoin>())
    if (!d->object().isDestroying()) {
      out.dollars.push_back(placeOf(d->object()));
      // A dollar that also has a Collectibl can appear in out.pieces as well, so the two lists may
      // overlap.
      out.dollars.back().piece = d->object().getComponent<Collectibl>() != nullptr;
    }
  out.start = firstTagged(e, "CharacterStart");
  out.delivery = firstTagged(e, "Empty");
  out.energyPad = firstTagged(e, "Energy");
  out.healthPad = firstTagged(e, "Health");
  out.jump = firstTagged(e, "JumpCube");
  out.buildUpgrade = firstTagged(e, "BuildUpgrade");
  out.buildHealth = firstTagged(e, "BuildHealth");
  out.zoneResources = firstZone<UpgradeResources>(e);
  out.zoneLasers = firstZone<UpgradeGun>(e);

  if (GameManager* gm = e.findFirstActive<GameManager>()) {
    // A label that does not parse leaves its gauge at the default; the result is ignored because
    // the gauge carries its own known flag.
    parseGauge(labelOf(gm->basketText), out.basket);
    if (const engine::Object* sign = gm->basketFull.get()) out.basketFullSign = sign->activeInHierarchy();
    parseGauge(labelOf(gm->healthText), out.health);
    parseGauge(labelOf(gm->energyText), out.energy);
    out.priceUpgrade = parseNumber(labelOf(gm->dollarUpgradeTXT)).value_or(-1);
    out.priceHealth = parseNumber(labelOf(gm->dollarHealthTXT)).value_or(-1);
  }

  for (ButtonUpgrade* b : e.findAllActive<ButtonUpgrade>()) {
    Offer offer;
    offer.button = b->object().getComponent<engine::ui::Button>();
    offer.stat = b->namePrefs;
    offer.price = parseNumber(labelOf(b->priceText)).value_or(-1);
    // An unreadable price counts as maxed out, so such an offer is neither wanted nor clickable. A
    // readable one stays wanted even while its button is not interactable.
    const bool atMax = faceLabel(b->object()) == "MAX" || offer.price < 0;
    offer.wanted = !atMax;
    offer.clickable = offer.button && offer.button->interactable && !atMax;
    out.offers.push_back(offer);
  }
  for (ButtonLaserUpgrade* b : e.findAllActive<ButtonLaserUpgrade>()) {
    Offer offer;
    offer.button = b->object().getComponent<engine::ui::Button>();
    offer.laser = b->numberLaser;
    offer.price = parseNumber(labelOf(b->priceText)).value_or(-1);
    const bool bought = faceLabel(b->object()) == "PURCHASED";
    // Only lasers above the active one are wanted: with laser 2 active, 3 qualifies and 1 does
    // not, even if 1 was never bought.
    offer.wanted = !bought && offer.price >= 0 && b->numberLaser > out.activeLaser;
    offer.clickable = offer.button && offer.button->interactable && offer.wanted;
    out.offers.push_back(offer);
  }
  for (DestroyPopup* d : e.findAllActive<DestroyPopup>())
    if (auto* b = d->object().getComponent<engine::ui::Button>()) out.closeButtons.push_back(b);
  // Derived from the two lists, so it must follow both loops. The close buttons are raw pointers
  // and hold only while those buttons exist.
  out.panelOpen = !out.offers.empty() || !out.closeButtons.empty();

  // The button is part of the screen, whose root holds the handler: asking for the handler
  // by type first spares a search by name through every object in the frames without it.
  if (e.findFirstActive<GDPR_screen_handler>())
    if (engine::Object* decline = e.find("DeclineButton"))
      out.consentDecline = decline->getComponent<engine::ui::Button>();
}

}  // namespace game
