#include "apps/oreisles/autoplay/AutoplayFigures.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "src/game/PlaySnapshot.h"

namespace ore {
namespace {

// The coin timeline keeps at most one point per this many game seconds: enough for a chart,
// and a build spot's pay-in (a coin a physics step) does not make thousands of points.
constexpr double kTimelineStep = 1.0;

double tenths(double v) { return std::round(v * 10) / 10; }

}  // namespace

void AutoplayFigures::start(double now) {
  *this = AutoplayFigures();
  start_ = now;
}

void AutoplayFigures::frame(const game::PlaySnapshot& v, double now) {
  const double t = now - start_;
  if (lastCoins_ >= 0 && v.coins != lastCoins_) {
    (v.coins > lastCoins_ ? earned_ : spent_) += std::abs(v.coins - lastCoins_);
    if (timeline_.empty() || t - timeline_.back().first >= kTimelineStep)
      timeline_.emplace_back(tenths(t), v.coins);
    else
      timeline_.back().second = v.coins;
  }
  if (timeline_.empty()) timeline_.emplace_back(0.0, v.coins);
  lastCoins_ = v.coins;
  // The basket empties only in the delivery area (a purchase redraws the bar elsewhere).
  if (v.basket.known) {
    if (lastBasket_ > v.basket.value && v.delivery && v.delivery->contains(v.position, 1.0f))
      delivered_ += lastBasket_ - v.basket.value;
    lastBasket_ = v.basket.value;
  }
  if (v.dead && !lastDead_) ++deaths_;
  lastDead_ = v.dead;
}

void AutoplayFigures::purchase(std::string what, double now) {
  purchases_.emplace_back(std::move(what), tenths(now - start_));
}

void AutoplayFigures::write(std::FILE* out, int level, double now, int coins, const Tally& tally,
                            const std::string& stuck) {
  if (!out) return;
  const double t = tenths(now - start_);
  if (timeline_.empty() || timeline_.back().first < t) timeline_.emplace_back(t, coins);
  nlohmann::json bought = nlohmann::json::array();
  for (const auto& [what, when] : purchases_) bought.push_back({{"what", what}, {"time", when}});
  nlohmann::json line = {{"level", level},
                         {"time", t},
                         {"coinsEarned", earned_},
                         {"coinsSpent", spent_},
                         {"coinsLeft", coins},
                         {"purchases", bought},
                         {"delivered", delivered_},
                         {"refills", tally.refills},
                         {"healthLost", tally.healthLost},
                         {"deaths", deaths_},
                         {"closeUp", std::round(tally.closeUp * 10000) / 10000},
                         {"coins", timeline_}};
  if (!stuck.empty()) line["stuck"] = stuck;
  std::fprintf(out, "%s\n", line.dump().c_str());
  std::fflush(out);
}

}  // namespace ore
