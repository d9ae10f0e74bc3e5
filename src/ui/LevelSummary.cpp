/*
 * While enabled, the handlers add up coins and pieces and note when play began; the jump event
 * then calls `Show`, which turns these tallies into the box's lines, opens the box and sets off
 * the coins and the sound. `Show` resets nothing, so calling it again through its op takes a new
 * jump time, reports the running totals and starts another burst.
 */
#include "src/ui/LevelSummary.h"

#include <cmath>
#include <cstdio>

#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "src/core/Progress.h"
#include "src/core/events/CollectiblEvents.h"
#include "src/core/events/DollarCoinEvents.h"
#include "src/core/events/PlayerMoveEvents.h"
#include "src/mining/ContainerResource.h"

namespace game {

ORE_DEFINE_COMPONENT(LevelSummary)

void LevelSummary::describe(engine::TypeBuilder<LevelSummary>& t) {
  t.field("panel", &LevelSummary::panel).tooltip("The box shown from the jump until the fade");
  t.field("titleText", &LevelSummary::titleText);
  t.field("coinsText", &LevelSummary::coinsText);
  t.field("piecesText", &LevelSummary::piecesText);
  t.field("timeText", &LevelSummary::timeText);
  t.field("depositsText", &LevelSummary::depositsText);
  t.field("burstCoin", &LevelSummary::burstCoin).tooltip("Coin image copied for the burst");
  t.field("burstCount", &LevelSummary::burstCount);
  t.field("burstRadius", &LevelSummary::burstRadius).tooltip("Canvas units the burst's coins fly");
  t.field("coinsEarned", &LevelSummary::coinsEarned);
  t.field("piecesDelivered", &LevelSummary::piecesDelivered);
  t.field("startedAt", &LevelSummary::startedAt);
  t.field("jumpedAt", &LevelSummary::jumpedAt);
  t.field("depositsLeft", &LevelSummary::depositsLeft);
  t.op("Show", &LevelSummary::Show);
}

void LevelSummary::onStarted() {
  if (engine::Object* box = panel.get()) box->setActive(false);
}

void LevelSummary::onEnabled() {
  subs_.add<&LevelSummary::OnStart>(PlayerMoveEvents::OnTutorialStart, this);
  subs_.add<&LevelSummary::OnJump>(PlayerMoveEvents::OnJumpBoat, this);
  subs_.add<&LevelSummary::OnPiece>(CollectiblEvents::OnCoinCollect, this);
  subs_.add<&LevelSummary::OnDollar>(DollarCoinEvents::OnDollarCollect, this);
}

void LevelSummary::onDisabled() { subs_.clear(); }

void LevelSummary::OnStart() {
  // Only the first start event sets the clock; repeated ones leave it running.
  if (startedAt < 0) startedAt = engine().time().time();
}

void LevelSummary::OnJump() { Show(); }

void LevelSummary::OnPiece(std::int32_t coins) {
  // A piece counts even when it pays nothing: events of 5 and 0 coins make two pieces and 5 coins.
  ++piecesDelivered;
  if (coins > 0) coinsEarned += coins;
}

void LevelSummary::OnDollar(std::int32_t coins) {
  if (coins > 0) coinsEarned += coins;
}

std::string LevelSummary::clock(double seconds) {
  // The floor drops the part second before lround makes it an integer, so 65.9 shows as 1:05 and
  // not 1:06. Zero and negative times give 0:00, and minutes run on past the hour: 3600 shows as
  // 60:00.
  const long whole = seconds > 0 ? std::lround(std::floor(seconds)) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

void LevelSummary::Show() {
  engine::Runtime& e = engine();
  jumpedAt = e.time().time();
  depositsLeft = static_cast<std::int32_t>(e.findAllActive<ContainerResource>().size());
  auto say = [](const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (engine::ui::Text* t = label.get()) t->setText(text);
  };
  say(titleText, "LEVEL " + std::to_string(progress::level()) + " CLEARED");
  say(coinsText, "COINS EARNED  +" + std::to_string(coinsEarned));
  say(piecesText, "PIECES DELIVERED  " + std::to_string(piecesDelivered));
  // A jump with no start event before it shows 0:00 rather than a time measured from -1.
  say(timeText, "TIME  " + clock(startedAt >= 0 ? jumpedAt - startedAt : 0));
  say(depositsText,
      depositsLeft == 0 ? std::string("ISLAND MINED OUT") : "DEPOSITS LEFT  " + std::to_string(depositsLeft));
  if (engine::Object* box = panel.get()) box->setActive(true);
  burst();
  if (auto* audio = e.service<engine::audio::AudioService>()) audio->play("levelEnd", 0.8f);
}

void LevelSummary::burst() {
  engine::Object* box = panel.get();
  if (!box || !burstCoin.valid()) return;
  for (std::int32_t i = 0; i < burstCount; ++i) {
    engine::Object* coin = engine::instantiate(burstCoin, &box->transform());
    if (!coin) return;
    // Switches the copy on, so burstCoin itself may be kept inactive.
    coin->setActive(true);
    coin->transform().setLocalPosition(engine::Vec3(0));
    // Spaces the coins evenly around a full circle: with 12 of them they fly 30 degrees apart, and
    // coin 3 goes straight along +y. A burstCount of 0 never enters the loop, so it is never the
    // divisor.
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(burstCount);
    engine::tween::localMove(coin->transform(), engine::Vec3(std::cos(a), std::sin(a), 0) * burstRadius,
                             0.9f);
    // Shrinking outlasts the 0.9 s flight, so a coin reaches the ring still visible and vanishes
    // there.
    engine::tween::scale(coin->transform(), engine::Vec3(0), 1.6f);
  }
}

}  // namespace game
