/*
 * Starts two independent timed activities, a single delayed announcement and a repeating blink
 * routine. They share no progress state; the routine alone advances ticksDone_, which is also
 * exposed read-only.
 */
#include "src/dressing/DemoTicker.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace game {

ORE_DEFINE_COMPONENT(DemoTicker)

void DemoTicker::describe(engine::TypeBuilder<DemoTicker>& t) {
  t.field("announceDelay", &DemoTicker::announceDelay)
      .range(0, 60)
      .tooltip("Seconds before the announcement");
  t.field("interval", &DemoTicker::interval).range(0.01f, 10).tooltip("Seconds between blinks");
  t.field("ticks", &DemoTicker::ticks).tooltip("Blinks before the routine ends (0: forever)");
  t.field("message", &DemoTicker::message);
  t.readOnly("ticksDone", &DemoTicker::ticksDone);
  t.op("Announce", &DemoTicker::Announce);
}

void DemoTicker::onStarted() {
  // The string matches the name under which describe registers the operation.
  invoke("Announce", announceDelay);
  startRoutine(Blink(), "blink");
}

void DemoTicker::Announce() { engine::log::info("{}: {}", object().name(), message); }

engine::Routine DemoTicker::Blink() {
  // Checked again before each wait. With 4 ticks the child is toggled four times and so ends as it
  // began, unless something else switches it.
  while (ticks == 0 || ticksDone_ < ticks) {
    co_await engine::waitSeconds(interval);
    ++ticksDone_;
    // Without a child the tick is still counted and logged.
    if (transform().childCount() > 0) {
      engine::Object& light = transform().child(0)->object();
      light.setActive(!light.activeSelf());
    }
    engine::log::info("{}: tick {}", object().name(), ticksDone_);
  }
}

}  // namespace game
