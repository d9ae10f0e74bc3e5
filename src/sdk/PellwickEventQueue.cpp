/*
 * Routes events by a single mode: hold them in g_held, pass them to the analytics SDK, or discard
 * them. Push looks at the mode on each call, and Release and Drop change it and empty the held
 * list. The state is global and has no lock.
 */
#include "src/sdk/PellwickEventQueue.h"

#include <chrono>
#include <ctime>
#include <vector>

#include "engine/core/Log.h"
#include "src/sdk/PlatformSdks.h"

namespace game {
namespace {

struct Event {
  std::string name;
  nlohmann::json fields;
  // Taken when the event is pushed, so a held event keeps its own time when sent later.
  std::string time;
};

PellwickEventQueue::Mode g_mode = PellwickEventQueue::Mode::Holding;
std::vector<Event> g_held;
bool g_overflowReported = false;

// UTC, to the millisecond: "2026-12-23T01:15:56.123Z".
std::string utcNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  // The part below a second; padded to three digits when printed, so 7 ms gives ".007".
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  char out[40];
  std::snprintf(out, sizeof out, "%s.%03dZ", buf, static_cast<int>(ms));
  return out;
}

}  // namespace

void PellwickEventQueue::InitilizeEventQueue() {
  // Events already held are kept.
  g_mode = Mode::Holding;
  g_overflowReported = false;
}

void PellwickEventQueue::Push(const std::string& name, nlohmann::json fields) {
  switch (g_mode) {
    case Mode::Dropping:
      return;
    case Mode::Sending:
      AnalyticsSdk::LogEvent(name, fields, utcNow());
      return;
    case Mode::Holding:
      if (g_held.size() >= kMaxHeldEvents) {
        if (!g_overflowReported)
          engine::log::warning("PellwickEventQueue: {} events wait for consent; later ones are dropped",
                               kMaxHeldEvents);
        g_overflowReported = true;
        return;
      }
      g_held.push_back({name, std::move(fields), utcNow()});
      return;
  }
}

void PellwickEventQueue::Release() {
  // The mode is switched and the list swapped out before sending, so an event pushed during the
  // loop would go straight out and not alter the vector being walked.
  g_mode = Mode::Sending;
  std::vector<Event> held;
  held.swap(g_held);
  for (const Event& e : held) AnalyticsSdk::LogEvent(e.name, e.fields, e.time);
}

void PellwickEventQueue::Drop() {
  g_mode = Mode::Dropping;
  g_held.clear();
}

PellwickEventQueue::Mode PellwickEventQueue::CurrentMode() { return g_mode; }

std::size_t PellwickEventQueue::HeldCount() { return g_held.size(); }

}  // namespace game
