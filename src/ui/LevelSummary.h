#pragma once
// The level's payoff: from the jump to the departure boat until the fade it shows what the
// level brought: "LEVEL n CLEARED", the coins earned on this level (pieces delivered and
// dollar coins, before anything was spent), the pieces delivered, the time from the start
// line to the jump, and the deposits still standing (or that the island was mined out),
// with a burst of coins flying out of the box and the level-end sound.
//
// The component lives on an object that stays active (the game manager's) and counts from
// the channels while enabled; `panel` is the box it switches on (the object "LevelSummary"
// under the HUD canvas, inactive until the jump). A level reloaded by RETRY starts again
// from nothing.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Prefab.h"
#include "src/core/Channel.h"

namespace engine::ui {
class Text;
}

namespace game {

class LevelSummary final : public engine::Component {
  ORE_COMPONENT(LevelSummary)

 public:
  /// The box shown at the jump.
  engine::Ref<engine::Object> panel;
  engine::Ref<engine::ui::Text> titleText;
  engine::Ref<engine::ui::Text> coinsText;
  engine::Ref<engine::ui::Text> piecesText;
  engine::Ref<engine::ui::Text> timeText;
  engine::Ref<engine::ui::Text> depositsText;
  /// A coin image copied for the burst, flying out from the box's centre.
  engine::Prefab burstCoin;
  std::int32_t burstCount = 12;
  /// Canvas units the burst's coins fly.
  float burstRadius = 760;

  /// Counted since the level loaded.
  std::int32_t coinsEarned = 0;
  std::int32_t piecesDelivered = 0;
  /// Game time of the start line and of the jump; below 0 until they happen.
  double startedAt = -1;
  double jumpedAt = -1;
  std::int32_t depositsLeft = 0;

  /// Fills the box and shows it (the jump).
  void Show();
  /// "1:05" for 65 seconds.
  static std::string clock(double seconds);

  void onEnabled() override;
  void onDisabled() override;
  void onStarted() override;

 private:
  Subscriptions subs_;
  void OnStart();
  void OnJump();
  void OnPiece(std::int32_t coins);
  void OnDollar(std::int32_t coins);
  void burst();
};

}  // namespace game
