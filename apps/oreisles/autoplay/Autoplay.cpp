#include "apps/oreisles/autoplay/Autoplay.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace ore {

using game::Offer;
using game::Place;

namespace {

// How long a goal may take before the bot gives it up, in game seconds.
constexpr double kWalkTimeout = 60;
// A deposit that takes no hit (the energy label does not move) while the character stands
// at it is given up after this long.
constexpr double kDepositTimeout = 20;
// Standing in range of a deposit without a beam for this long means the laser is empty.
constexpr double kBeamTimeout = 3;
// Seconds between two clicks on a panel: lets the purchase settle and the labels update.
constexpr double kClickGap = 0.3;
// Enemies closer than their reach plus this are walked around; closer than their reach
// plus kFleeMargin they are run from.
constexpr float kAvoidMargin = 3.0f;
constexpr float kFleeMargin = 1.2f;
// A walk that moves less than kStuckDistance in kStuckSeconds closes the spot kClosedAhead
// in front of the character (beyond the grid's escape radius, within which solid cells
// stay passable).
constexpr float kStuckDistance = 1.0f;
constexpr double kStuckSeconds = 3.0;
constexpr float kClosedAhead = 1.0f;
constexpr double kRunFromSeconds = 1.5;
constexpr double kStepOffSeconds = 0.6;
// Zones that are not the goal are crossed only when there is no other way: their box,
// grown by this beyond the character's radius.
constexpr float kZoneMargin = 0.5f;
// The walking grid reaches this far beyond the outermost places of a level.
constexpr float kPathMargin = 6.0f;
// Standing at a deposit with the beam on and no hit landing (the energy label does not
// move) for this long, the beam passes the rock from here (over a low one, aimed at its
// centre from close by): stand somewhere else around it.
constexpr double kNoHitSeconds = 3;
constexpr int kRestands = 4;
// A bend around an enemy is checked for solid things this far ahead.
constexpr float kBendCheck = 0.7f;
// A place this close is "on the way".
constexpr float kNearby = 10.0f;

float length(engine::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float dot(engine::Vec2 a, engine::Vec2 b) { return a.x * b.x + a.y * b.y; }

// The stats in the order the bot buys them when it can afford several.
int statRank(const std::string& stat) {
  static const std::string_view order[] = {game::kStatBasket, game::kStatEnergy, game::kStatSpeed,
                                           game::kStatHealth};
  for (int i = 0; i < 4; ++i)
    if (stat == order[i]) return i;
  return 4;
}

template <class List>
const Place* nearest(const List& places, engine::Vec2 from, const std::set<std::uint64_t>& skip = {}) {
  const Place* best = nullptr;
  float bestDistance = 0;
  for (const Place& p : places) {
    if (p.object && skip.count(p.object->uid())) continue;
    const float d = length(p.center - from);
    if (!best || d < bestDistance) {
      best = &p;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

const char* Autoplay::goalName(Goal g) {
  switch (g) {
    case Goal::Land:
      return "Land";
    case Goal::Start:
      return "Start";
    case Goal::Heal:
      return "Heal";
    case Goal::Refill:
      return "Refill";
    case Goal::Deliver:
      return "Deliver";
    case Goal::Build:
      return "Build";
    case Goal::Shop:
      return "Shop";
    case Goal::Collect:
      return "Collect";
    case Goal::Mine:
      return "Mine";
    case Goal::Leave:
      return "Leave";
    case Goal::Sail:
      return "Sail";
  }
  return "?";
}

Autoplay::Autoplay(engine::Engine& engine, AutoplayOptions options, std::FILE* out)
    : engine_(engine), options_(options), out_(out), hands_(engine, options.hands) {}

// Scene loads --------------------------------------------------------------------------------

void Autoplay::onSceneLoaded(engine::Scene&) {
  // The game reloads its scene after every finished level; the first load is the start.
  // Scenes without a game manager (the boot scene) are no level.
  if (!game::levelLoaded(engine_)) return;
  hands_.reset();
  if (++loads_ > 1) finishLevel();
  if (options_.levels > 0 && levelsFinished_ >= options_.levels) outcome_ = Outcome::Done;
  level_ = game::savedProgress().level;
  levelStart_ = now();
  lastProgress_ = now();
  purchasesLevel_ = 0;
  tally_ = {};
  figures_.start(now());
  givenUp_.clear();
  outOfReach_.clear();
  closed_.clear();
  signature_.clear();
  setGoal(Goal::Land);
}

void Autoplay::writeFigures(const std::string& stuck) {
  if (!options_.figures) return;
  const double closeUp = tally_.frames > 0 ? static_cast<double>(tally_.closeUpFrames) / tally_.frames : 0;
  figures_.write(options_.figures, level_, now(), game::savedProgress().coins,
                 {tally_.refills, tally_.healthLost, closeUp}, stuck);
}

void Autoplay::finishLevel() {
  ++levelsFinished_;
  writeFigures({});
  if (!out_) return;
  const double closeUp = tally_.frames > 0 ? 100.0 * tally_.closeUpFrames / tally_.frames : 0;
  std::fprintf(out_,
               "level %d  time %.1f s  coins %d  purchases %d  refills %d  health lost %d  close-up %.1f %%  "
               "stray panels %d  stray pay-in %d  (total: %.1f s, %d purchases)\n",
               level_, now() - levelStart_, game::savedProgress().coins, purchasesLevel_, tally_.refills,
               tally_.healthLost, closeUp, tally_.strayPanels, tally_.strayPayIn, now(), purchasesTotal_);
  std::fflush(out_);
}

// The frame ------------------------------------------------------------------------------------

void Autoplay::onInput() {
  if (outcome_ != Outcome::Playing) {
    hands_.stick(engine::Vec2(0));
    return;
  }
  think();
}

void Autoplay::tallyFrame() {
  ++tally_.frames;
  if (view_.cameraHeight && *view_.cameraHeight < 10) ++tally_.closeUpFrames;
  if (view_.health.known && tally_.lastHealth >= 0 && view_.health.value < tally_.lastHealth)
    tally_.healthLost += tally_.lastHealth - view_.health.value;
  if (view_.health.known) tally_.lastHealth = view_.health.value;
  if (view_.panelOpen && !tally_.lastPanelOpen && goal_ != Goal::Shop) ++tally_.strayPanels;
  tally_.lastPanelOpen = view_.panelOpen;
  const int coins = game::savedProgress().coins;
  if (tally_.lastCoins > coins && goal_ != Goal::Build && goal_ != Goal::Shop && coinsBeforeClick_ < 0)
    tally_.strayPayIn += tally_.lastCoins - coins;
  tally_.lastCoins = coins;
}

void Autoplay::think() {
  snapshots_.take(engine_, view_);
  tallyFrame();
  if (options_.figures) figures_.frame(view_, now());
  if (coinsBeforeClick_ >= 0) {
    if (game::savedProgress().coins < coinsBeforeClick_) {
      ++purchasesLevel_;
      ++purchasesTotal_;
      if (options_.figures) figures_.purchase(tapped_, now());
      lastProgress_ = now();
    }
    coinsBeforeClick_ = -1;
  }
  watchProgress();
  if (outcome_ != Outcome::Playing) {
    hands_.stick(engine::Vec2(0));
    return;
  }
  // The consent screen stops the game until it is answered. A bot cannot consent for a
  // person, so it declines, as a tap would: nothing about the run is collected.
  if (view_.consentDecline) {
    hold();
    hands_.press(*view_.consentDecline);
    return;
  }
  if (!view_.hasPlayer) {
    hold();
    return;
  }
  if (view_.onDepartureBoat && goal_ != Goal::Sail) setGoal(Goal::Sail);
  // A panel opened by walking across a zone on the way elsewhere is closed at once.
  if (view_.panelOpen && goal_ != Goal::Shop) {
    hold();
    for (engine::ui::Button* b : view_.closeButtons) hands_.press(*b);
    return;
  }
  const bool preemptible =
      goal_ == Goal::Mine || goal_ == Goal::Collect || (goal_ == Goal::Leave && phase_ == Phase::Approach);
  if (preemptible) {
    const Goal before = goal_;
    const Goal next = chooseGoal();
    if (next != before) setGoal(next, place_);
  }
  runGoal();
}

void Autoplay::setGoal(Goal g, std::optional<Place> place) {
  if (g == Goal::Refill && goal_ != Goal::Refill) ++tally_.refills;
  goal_ = g;
  place_ = std::move(place);
  if (options_.narrate) std::fprintf(stderr, "autoplay: %.2f %s\n", now(), describe().c_str());
  goalSince_ = now();
  tries_ = 0;
  holdingSince_ = -1;
  lastClick_ = -1;
  closing_ = false;
  // A trigger reacts to an entry: from inside, the walk steps out first.
  phase_ = place_ && place_->contains(view_.position, 0.3f) ? Phase::Leaving : Phase::Approach;
  phaseSince_ = now();
}

void Autoplay::finishGoal(bool progress) {
  if (progress) lastProgress_ = now();
  const Goal next = chooseGoal();
  setGoal(next, place_);
}

// Choosing --------------------------------------------------------------------------------------

Autoplay::Goal Autoplay::chooseGoal() {
  const game::PlaySnapshot& v = view_;
  auto choose = [&](Goal g, const std::optional<Place>& p) {
    place_ = p;
    return g;
  };
  if (v.onDepartureBoat) return choose(Goal::Sail, std::nullopt);
  if (v.start) return choose(Goal::Start, v.start);
  if (v.healthPad && v.health.known && v.health.max > 0 && v.health.value * 10 <= v.health.max * 4)
    return choose(Goal::Heal, v.healthPad);

  // Places no path reaches wait until a deposit breaks (which may open a way).
  if (v.deposits.size() != reachCheckedDeposits_) {
    reachCheckedDeposits_ = v.deposits.size();
    outOfReach_.clear();
  }
  std::set<std::uint64_t> skip = outOfReach_;
  skip.insert(givenUp_.begin(), givenUp_.end());
  const bool targetGivenUp = v.target && v.target->object && skip.count(v.target->object->uid());
  const Place* deposit = v.target && !targetGivenUp ? &*v.target : nearest(v.deposits, v.position, skip);
  const bool basketFull = (v.basket.known && v.basket.max > 0 && v.basket.value >= v.basket.max) ||
                          (v.basketFullSign && v.carried > 0);
  if (deposit && v.energyPad && ((v.energy.known && v.energy.value <= 0) || beamDead_))
    return choose(Goal::Refill, v.energyPad);
  if (basketFull && v.delivery) return choose(Goal::Deliver, v.delivery);
  // Passing by the delivery area (after a refill, on the way to a shop), a person empties
  // the basket even when it is not full.
  if (v.delivery && v.basket.value > 0 && length(v.delivery->center - v.position) < kNearby &&
      (!deposit || length(deposit->center - v.position) > kNearby))
    return choose(Goal::Deliver, v.delivery);

  if (v.buildUpgrade && v.priceUpgrade > 0 && v.coins >= v.priceUpgrade)
    return choose(Goal::Build, v.buildUpgrade);
  if (v.buildHealth && v.priceHealth > 0 && v.coins >= v.priceHealth)
    return choose(Goal::Build, v.buildHealth);
  auto shopDue = [&](const char* key) {
    const auto it = cheapest_.find(key);
    return v.coins > 0 && v.coins >= (it == cheapest_.end() ? 1 : it->second);
  };
  if (v.zoneResources && shopDue("resources")) return choose(Goal::Shop, v.zoneResources);
  if (v.zoneLasers && shopDue("lasers")) return choose(Goal::Shop, v.zoneLasers);

  if (!basketFull)
    if (const Place* piece = nearest(v.pieces, v.position, skip)) return choose(Goal::Collect, *piece);
  if (const Place* dollar = nearest(v.dollars, v.position, skip)) return choose(Goal::Collect, *dollar);
  if (deposit) return choose(Goal::Mine, *deposit);
  if (v.delivery && (v.basket.value > 0 || v.carried > 0)) return choose(Goal::Deliver, v.delivery);
  return choose(Goal::Leave, v.jump);
}

// Running ---------------------------------------------------------------------------------------

void Autoplay::runGoal() {
  const game::PlaySnapshot& v = view_;
  if (goal_ != Goal::Land && goal_ != Goal::Sail && now() - goalSince_ > kWalkTimeout) {
    if ((goal_ == Goal::Mine || goal_ == Goal::Collect) && place_ && place_->object)
      givenUp_.insert(place_->object->uid());
    finishGoal(false);
    return;
  }
  switch (goal_) {
    case Goal::Land: {
      hold();
      if (length(v.position - lastPosition_) > 0.01f) stillSince_ = now();
      lastPosition_ = v.position;
      if (!v.onArrivalBoat && v.height <= 0.01f && now() - stillSince_ >= 0.5) finishGoal(true);
      return;
    }
    case Goal::Start:
      if (!v.start) {
        finishGoal(true);
        return;
      }
      place_ = v.start;
      walkInto();
      return;
    case Goal::Heal:
      if (walkInto() && v.health.known && v.health.value >= v.health.max) finishGoal(true);
      return;
    case Goal::Refill:
      if (walkInto() && v.energy.known && v.energy.value > 0) {
        beamDead_ = false;
        finishGoal(true);
      }
      return;
    case Goal::Deliver:
      if (!walkInto()) return;
      if (v.basket.value == 0 && v.carried == 0) {
        if (now() - phaseSince_ > 0.5) finishGoal(true);
        return;
      }
      // The area takes the pieces only on an entry after a pickup; walk out and in again.
      if (now() - phaseSince_ > 4) {
        if (++tries_ >= 3) {
          finishGoal(false);
          return;
        }
        phase_ = Phase::Leaving;
        phaseSince_ = now();
      }
      return;
    case Goal::Build: {
      if (!walkInto()) return;
      engine::Object* spot = place_ ? place_->object.get() : nullptr;
      if (!spot || !spot->activeInHierarchy()) {
        ++purchasesLevel_;
        ++purchasesTotal_;
        if (options_.figures)
          figures_.purchase(place_ && place_->object ? place_->object->name() : "station", now());
        finishGoal(true);
        return;
      }
      // The coins flow in one per physics step; when they stop, the spot has all there is.
      if (v.coins != holdCoins_ || holdingSince_ < 0) {
        holdCoins_ = v.coins;
        holdingSince_ = now();
      } else if (now() - holdingSince_ > 1.5) {
        finishGoal(false);
      }
      return;
    }
    case Goal::Shop:
      runShop();
      return;
    case Goal::Collect:
      // Pieces fly to a character that comes near; a dollar coin must be touched.
      if (place_) walkTo(place_->center, place_->object && !place_->piece ? 0.2f : 1.0f);
      return;
    case Goal::Mine:
      runMine();
      return;
    case Goal::Leave:
      if (!place_) {
        hold();
        return;
      }
      if (walkInto()) setGoal(Goal::Sail);
      return;
    case Goal::Sail:
      hold();
      return;
  }
}

void Autoplay::runMine() {
  if (!place_ || !place_->object) {
    hold();
    return;
  }
  const Place& deposit = *place_;
  // Stand outside the rock (a beam that starts inside it hits nothing) and well within
  // the targeting range.
  const float tooClose = deposit.radius() + 0.6f;
  float approach = deposit.radius() + 1.2f;
  if (view_.range > 0) approach = std::max(tooClose, std::min(approach, view_.range * 0.9f));
  const engine::Vec2 off = view_.position - deposit.center;
  if (length(off) < tooClose) {
    // Walked into the rock on the way here: back out to where the beam can reach it.
    const engine::Vec2 out = length(off) > 1e-3f ? off / length(off) : engine::Vec2(0, -1);
    walkTo(deposit.center + out * approach, 0.2f);
    holdingSince_ = -1;
    return;
  }
  if (standFor_.get() != deposit.object.get()) {
    standFor_ = deposit.object;
    restands_ = 0;
  }
  const bool elsewhere = restands_ > 0;
  if (!walkTo(elsewhere ? standAt_ : deposit.center, elsewhere ? 0.25f : approach)) {
    holdingSince_ = -1;
    return;
  }
  const bool sameDeposit = miningAt_.get() == deposit.object.get();
  if (!sameDeposit || holdingSince_ < 0 || view_.energy.text != holdEnergy_) {
    miningAt_ = deposit.object;
    holdingSince_ = now();
    holdEnergy_ = view_.energy.text;
    goalSince_ = now();  // standing and burning is not a walk that takes too long
  } else if (!view_.beamOn && view_.energyPad && now() - holdingSince_ > kBeamTimeout) {
    // In range and no beam: the laser is out of energy, whatever the bar shows.
    beamDead_ = true;
    finishGoal(false);
  } else if (view_.beamOn && restands_ < kRestands && now() - holdingSince_ > kNoHitSeconds) {
    // Round the rock by about a third of a turn each time, alternately close and farther.
    ++restands_;
    const engine::Vec2 dir = off / length(off);
    const float a = 2.1f * static_cast<float>(restands_);
    const engine::Vec2 turned(dir.x * std::cos(a) - dir.y * std::sin(a),
                              dir.x * std::sin(a) + dir.y * std::cos(a));
    standAt_ = deposit.center + turned * (restands_ % 2 ? tooClose + 0.15f : approach);
    holdingSince_ = -1;
  } else if (now() - holdingSince_ > kDepositTimeout) {
    givenUp_.insert(deposit.object->uid());
    finishGoal(false);
  }
}

void Autoplay::runShop() {
  const std::string key = place_ && view_.zoneLasers && place_->object.get() == view_.zoneLasers->object.get()
                              ? "lasers"
                              : "resources";
  if (closing_) {
    // The panel is used and closed: walk out so that the zone opens it again next time.
    if (!view_.panelOpen && walkOut())
      finishGoal(false);
    else if (view_.panelOpen)
      hold();
    return;
  }
  // The panel opens on the zone's edge and takes the stick away: that is arriving.
  if (!view_.panelOpen && !walkInto()) return;
  if (!view_.panelOpen) {
    if (now() - phaseSince_ > 2) {
      // The zone opened nothing; come back with more coins.
      cheapest_[key] = view_.coins + 1;
      closing_ = true;
    }
    return;
  }
  if (lastClick_ >= 0 && now() - lastClick_ < kClickGap) return;
  lastClick_ = now();
  const Offer* best = nullptr;
  auto better = [](const Offer& a, const Offer& b) {
    if ((a.laser >= 0) != (b.laser >= 0)) return a.laser >= 0;
    if (a.laser >= 0) return a.laser > b.laser;
    if (a.price != b.price) return a.price < b.price;
    return statRank(a.stat) < statRank(b.stat);
  };
  for (const Offer& o : view_.offers)
    if (o.clickable && o.wanted && (!best || better(o, *best))) best = &o;
  if (best) {
    // A tap reaches the game in the next frame; the purchase is counted when the coins drop.
    const int before = game::savedProgress().coins;
    if (hands_.press(*best->button)) {
      coinsBeforeClick_ = before;
      tapped_ = best->laser >= 0 ? "laser " + std::to_string(best->laser) : best->stat;
    }
    if (options_.narrate)
      std::fprintf(stderr, "autoplay: %.2f bought %s%s for %d\n", now(), best->stat.c_str(),
                   best->laser >= 0 ? ("laser " + std::to_string(best->laser)).c_str() : "", best->price);
    return;
  }
  int cheapest = INT_MAX;
  for (const Offer& o : view_.offers)
    if (o.wanted && o.price >= 0) cheapest = std::min(cheapest, o.price);
  cheapest_[key] = std::max(cheapest, cheapest <= view_.coins ? view_.coins + 1 : cheapest);
  for (engine::ui::Button* b : view_.closeButtons) hands_.press(*b);
  closing_ = true;
}

// Walking ---------------------------------------------------------------------------------------

void Autoplay::hold() {
  engine::Vec2 away(0);
  for (const Place& e : view_.enemies) {
    const engine::Vec2 off = view_.position - e.center;
    const float d = length(off);
    if (d > 1e-4f && d < e.radius() + kFleeMargin) away += off / d;
  }
  const float n = length(away);
  hands_.stick(n > 1e-4f ? away / n : engine::Vec2(0));
}

bool Autoplay::walkTo(engine::Vec2 to, float arrive) {
  if (length(to - view_.position) <= arrive) {
    hold();
    return true;
  }
  engine::Vec2 want = steer(to, arrive);
  if (now() < fleeUntil_) want = fleeFrom_;
  // A walk that gets nowhere has met a gap the grid takes for open (a passage narrower than
  // the character between a station and the rim, an enemy pressed against it beside a
  // deposit): the spot ahead is closed for the rest of the level, so the path goes round.
  if (length(view_.position - stuckCheckAt_) > kStuckDistance || length(want) < 1e-4f) {
    stuckCheckAt_ = view_.position;
    stuckCheckSince_ = now();
  } else if (now() - stuckCheckSince_ > kStuckSeconds) {
    closed_.push_back(view_.position + want / length(want) * kClosedAhead);
    if (length(pathDirection_) > 1e-4f) closed_.push_back(view_.position + pathDirection_ * kClosedAhead);
    stuckCheckSince_ = now();
    // Then a step off the line: away from an enemy pressed against the character (it
    // follows round any bend), or else to one side and the other in turn (a rounded
    // obstacle the grid does not show holds a walk pressed straight at it).
    const engine::Vec2 ahead = want / length(want);
    sideLeft_ = !sideLeft_;
    fleeFrom_ = engine::Vec2(-ahead.y, ahead.x) * (sideLeft_ ? 1.0f : -1.0f);
    fleeUntil_ = now() + kStepOffSeconds;
    for (const Place& e : view_.enemies)
      if (length(e.center - view_.position) < e.radius() + kFleeMargin) {
        const engine::Vec2 away = view_.position - e.center;
        if (length(away) > 1e-4f) fleeFrom_ = away / length(away);
        fleeUntil_ = now() + kRunFromSeconds;
        break;
      }
    stuckCheckSince_ = fleeUntil_;
  }
  hands_.stick(want);
  if (!paths_.reached() && (goal_ == Goal::Collect || goal_ == Goal::Mine) && place_ && place_->object) {
    outOfReach_.insert(place_->object->uid());
    finishGoal(false);
  }
  return false;
}

bool Autoplay::walkInto() {
  if (!place_) return false;
  const Place& zone = *place_;
  switch (phase_) {
    case Phase::Leaving:
      if (walkOut()) {
        phase_ = Phase::Approach;
        phaseSince_ = now();
      }
      return false;
    case Phase::Approach:
      if (walkTo(zone.center, 0.35f)) {
        phase_ = Phase::Inside;
        phaseSince_ = now();
        return true;
      }
      return false;
    case Phase::Inside:
      hold();
      return true;
  }
  return false;
}

bool Autoplay::walkOut() {
  if (!place_) return true;
  const Place& zone = *place_;
  if (!zone.contains(view_.position, 0.8f)) {
    hold();
    return true;
  }
  engine::Vec2 dir = view_.position - zone.center;
  if (length(dir) < 1e-3f) dir = {0, -1};
  dir /= length(dir);
  hands_.stick(steer(zone.center + dir * (zone.radius() + 2.0f), 0.5f));
  return false;
}

void Autoplay::updatePaths() {
  const bool spots[2] = {view_.buildUpgrade.has_value(), view_.buildHealth.has_value()};
  if (pathsLoad_ == loads_ && spots[0] == pathsSpots_[0] && spots[1] == pathsSpots_[1]) return;
  pathsLoad_ = loads_;
  pathsSpots_[0] = spots[0];
  pathsSpots_[1] = spots[1];
  // The grid spans every place the bot knows of, with room round them.
  engine::Vec2 lo = view_.position, hi = view_.position;
  auto include = [&](const Place& p) {
    lo = glm::min(lo, p.center - p.half);
    hi = glm::max(hi, p.center + p.half);
  };
  for (const auto* list : {&view_.deposits, &view_.dollars, &view_.enemies})
    for (const Place& p : *list) include(p);
  for (const auto* p : {&view_.start, &view_.delivery, &view_.energyPad, &view_.healthPad, &view_.jump,
                        &view_.buildUpgrade, &view_.buildHealth, &view_.zoneResources, &view_.zoneLasers})
    if (*p) include(**p);
  paths_.build(lo - engine::Vec2(kPathMargin), hi + engine::Vec2(kPathMargin));
}

engine::Vec2 Autoplay::steer(engine::Vec2 to, float arrive) {
  const engine::Vec2 from = view_.position;
  updatePaths();
  // Deposits other than the goal are solid; build spots take every coin of a character
  // that crosses them and upgrade zones open their panel, so unless one is the goal the
  // path goes round it too.
  const engine::Object* goal = place_ ? place_->object.get() : nullptr;
  for (const Place& d : view_.deposits)
    if (d.object.get() != goal) paths_.block(d, 0.05f, true);
  for (const auto* zone : {&view_.buildUpgrade, &view_.buildHealth, &view_.zoneResources, &view_.zoneLasers})
    if (*zone && (*zone)->object.get() != goal) paths_.block(**zone, kZoneMargin, false);
  for (const Place& e : view_.enemies) paths_.block(e, kFleeMargin, false);
  for (const engine::Vec2& c : closed_) {
    Place spot;
    spot.center = c;
    spot.half = engine::Vec2(0.25f);
    paths_.block(spot, 0, true);
  }
  const engine::Vec2 aim = paths_.aim(from, to, arrive, now());
  const engine::Vec2 d = aim - from;
  const float distance = length(to - from);
  pathDirection_ = engine::Vec2(0);
  if (distance < 1e-4f || length(d) < 1e-4f) return engine::Vec2(0);
  const engine::Vec2 dir = d / length(d);
  pathDirection_ = dir;
  engine::Vec2 v = dir;
  // Enemies push the walk away within their reach plus a margin, and one ahead is passed
  // on the side the character already is on.
  for (const Place& e : view_.enemies) {
    const engine::Vec2 off = from - e.center;
    const float r = length(off);
    const float reach = e.radius() + kAvoidMargin;
    if (r >= reach || r < 1e-4f) continue;
    const float w = (reach - r) / reach;
    v += off / r * (w * 1.5f);
    if (dot(-off, dir) > 0) {
      engine::Vec2 side(-dir.y, dir.x);
      if (dot(side, off) < 0) side = -side;
      v += side * (w * 2.0f);
    }
  }
  float n = length(v);
  // A bend that would walk into something solid keeps to the path.
  if (n < 1e-4f || !paths_.walkable(from, from + v / n * kBendCheck)) {
    v = dir;
    n = 1;
  }
  // Slow down for the last metre so that a long frame does not overshoot the goal.
  return v / n * std::clamp(distance, 0.35f, 1.0f);
}

// Progress --------------------------------------------------------------------------------------

void Autoplay::watchProgress() {
  const game::PlaySnapshot& v = view_;
  const std::string signature = std::to_string(v.coins) + "|" + v.basket.text + "|" + v.energy.text + "|" +
                                std::to_string(v.deposits.size()) + "|" + std::to_string(v.pieces.size()) +
                                "|" + std::to_string(purchasesTotal_) + "|" + std::to_string(loads_) + "|" +
                                (v.start ? "s" : "-") + (v.onDepartureBoat ? "b" : "-");
  if (signature != signature_) {
    signature_ = signature;
    lastProgress_ = now();
    return;
  }
  if (now() - lastProgress_ < options_.stuckSeconds) return;
  outcome_ = Outcome::Stuck;
  char head[96];
  std::snprintf(head, sizeof head, "stuck on level %d: no progress for %.0f s; ", level_,
                options_.stuckSeconds);
  reason_ = head + describe();
  writeFigures(reason_);
}

std::string Autoplay::describe() const {
  const game::PlaySnapshot& v = view_;
  char text[512];
  std::string at = "nothing";
  if (place_ && place_->object) {
    char where[160];
    std::snprintf(where, sizeof where, "%s at (%.1f, %.1f)", place_->object->name().c_str(), place_->center.x,
                  place_->center.y);
    at = where;
  }
  std::snprintf(
      text, sizeof text,
      "goal %s (%s), character at (%.1f, %.1f), coins %d, basket %s, energy %s, health %s, %zu deposits left",
      goalName(goal_), at.c_str(), v.position.x, v.position.y, v.coins, v.basket.text.c_str(),
      v.energy.text.c_str(), v.health.text.c_str(), v.deposits.size());
  return text;
}

}  // namespace ore
