#pragma once
// The figures of one level of an autoplay run, for `oreisles balance`: coins earned and
// spent, what was bought and when, pieces delivered, deaths and the balance over time. It
// only watches what the bot sees (the game's PlaySnapshot) and what the bot tells it; nothing here
// steers the bot, so a run with figures plays exactly as one without.
//
// `write` puts the level on one line as a JSON object:
//   {"level":3,"time":118.8,"coinsEarned":210,"coinsSpent":190,"coinsLeft":44,
//    "purchases":[{"what":"BASKETmax","time":40.2}],"delivered":96,"refills":1,
//    "healthLost":20,"deaths":0,"closeUp":0.013,"coins":[[0,24],[12.5,40],...]}
// with "stuck": REASON added when the run gave up on the level. Times are game seconds
// since the level's scene loaded; "closeUp" is a share of frames (0 to 1); "coins" is the
// balance after each change, at most one point a second (and the level's last balance).
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace game {
struct PlaySnapshot;
}

namespace ore {

class AutoplayFigures {
 public:
  /// The figures the bot keeps itself, handed over when the line is written.
  struct Tally {
    int refills = 0;
    int healthLost = 0;
    double closeUp = 0;  // share of frames
  };

  /// A level begins at game time `now`: everything starts from zero.
  void start(double now);
  /// One look of the bot at game time `now`.
  void frame(const game::PlaySnapshot& view, double now);
  /// The bot saw a purchase of `what` go through.
  void purchase(std::string what, double now);
  /// Writes the level's line to `out` and flushes it; `stuck` is empty for a finished level.
  void write(std::FILE* out, int level, double now, int coins, const Tally& tally, const std::string& stuck);

 private:
  double start_ = 0;
  int lastCoins_ = -1;
  int lastBasket_ = -1;
  bool lastDead_ = false;
  int earned_ = 0, spent_ = 0, delivered_ = 0, deaths_ = 0;
  std::vector<std::pair<std::string, double>> purchases_;
  std::vector<std::pair<double, int>> timeline_;
};

}  // namespace ore
