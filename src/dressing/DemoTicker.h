#pragma once
// A small component for the demo scene: it announces itself once through a timed call and
// then blinks its first child on and off from a timed routine, logging each tick.
#include <string>

#include "engine/core/Component.h"

namespace game {

class DemoTicker final : public engine::Component {
  ORE_COMPONENT(DemoTicker)

 public:
  /// Seconds before the announcement.
  float announceDelay = 1;
  /// Seconds between blinks.
  float interval = 0.5f;
  /// Blinks before the routine ends (0: forever).
  int ticks = 4;
  std::string message = "hello from the demo";

  void Announce();
  int ticksDone() const { return ticksDone_; }

  void onStarted() override;

 private:
  engine::Routine Blink();
  int ticksDone_ = 0;
};

}  // namespace game
