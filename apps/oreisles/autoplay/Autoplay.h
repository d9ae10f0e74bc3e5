#pragma once
// The autoplay bot of `oreisles play --autoplay`: plays the game as a person would, only
// through the joystick and button presses (AutoplayHands: the joystick override and the
// buttons' "Click", or synthesised touches only), deciding from what it sees (the game's PlaySnapshot).
//
// It is a small state machine. Each goal runs until it is reached or given up; the next
// goal is chosen by priority (`chooseGoal`):
//   Land     wait until the arrival boat has put the character on the island
//   Start    walk through the start marker (the run begins, the joystick shows)
//   Heal     health at 40 % or less: walk onto the health pad
//   Refill   laser energy used up (the bar is empty, or no beam shows while standing at
//            a deposit) while there is ore left: walk onto the energy pad
//   Deliver  basket full, or nothing left to mine, or passing by with a deposit far away:
//            walk into the delivery area and wait until the basket is empty
//   Build    coins enough for the remaining price of a build spot: stand on it while the
//            coins flow in
//   Shop     coins enough for the cheapest thing an upgrade zone offered last time (or a
//            zone not seen yet): walk in, click the affordable buttons (best first), close
//            the panel, walk out
//   Collect  pieces lying on the ground and room in the basket, or dollar coins: walk to
//            the nearest
//   Mine     walk up to the deposit the beam points at, or the nearest one, and stand
//            while the laser burns it; a deposit that takes no hit for 20 s is given up
//   Leave    the island is mined out and delivered: walk into the jump cube
//   Sail     aboard the boat: let go of the joystick until the next level loads
// Mine, Collect and Leave give way at once when a goal above them becomes due. Every walk
// follows a path round solid things (AutoplayPaths) and bends around enemies; one too
// close is run from.
//
// Progress is watched: when for `stuckSeconds` of game time neither coins, basket,
// energy, deposits, purchases nor the level change, the bot gives up with a reason.
// One line per finished level goes to `out`: level, game time, coins, purchases, refill
// trips, health lost and the share of frames the camera spent in its close-up framing.
// With `figures` set, the same levels (and the one a stuck run gave up on) go there as
// JSON lines too, with more figures (AutoplayFigures).
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "apps/oreisles/autoplay/AutoplayFigures.h"
#include "apps/oreisles/autoplay/AutoplayHands.h"
#include "apps/oreisles/autoplay/AutoplayPaths.h"
#include "engine/core/Engine.h"
#include "src/game/PlaySnapshot.h"

namespace ore {

struct AutoplayOptions {
  /// Stop (Done) after this many finished levels; 0 plays on.
  int levels = 0;
  double stuckSeconds = 120;
  /// Tell every goal change and purchase on standard error (for looking into a run).
  bool narrate = false;
  AutoplayHands::Mode hands = AutoplayHands::Mode::Direct;
  /// One JSON line of figures per level (AutoplayFigures) when set.
  std::FILE* figures = nullptr;
};

class Autoplay final : public engine::Service {
 public:
  enum class Outcome { Playing, Done, Stuck };
  enum class Goal { Land, Start, Heal, Refill, Deliver, Build, Shop, Collect, Mine, Leave, Sail };

  Autoplay(engine::Engine& engine, AutoplayOptions options, std::FILE* out);

  Outcome outcome() const { return outcome_; }
  /// Why the bot gave up (Stuck).
  const std::string& reason() const { return reason_; }
  int levelsFinished() const { return levelsFinished_; }
  int purchases() const { return purchasesTotal_; }
  Goal goal() const { return goal_; }
  static const char* goalName(Goal g);

  void onSceneLoaded(engine::Scene& scene) override;
  void onInput() override;

 private:
  // A walk into a place: stepping out first (Leaving), walking in, standing inside.
  enum class Phase { Approach, Inside, Leaving };

  void think();
  void setGoal(Goal g, std::optional<game::Place> place = std::nullopt);
  Goal chooseGoal();
  void runGoal();

  // Walking.
  void hold();
  /// Walks toward `to`; true once within `arrive`.
  bool walkTo(engine::Vec2 to, float arrive);
  /// Walks into the goal's place from outside (stepping out first when already inside, so
  /// the trigger sees an entry); true while standing inside.
  bool walkInto();
  /// Walks out of the goal's place; true once clear of it.
  bool walkOut();
  /// The joystick for a walk toward anywhere within `arrive` of `to`: along a path round
  /// solid things and the zones that are not the goal, bent around enemies.
  engine::Vec2 steer(engine::Vec2 to, float arrive);
  /// Looks at the level's solid ground again when it is new or a station went up.
  void updatePaths();

  // Goals that need more than a walk.
  void runMine();
  void runShop();
  void finishGoal(bool progress);

  void watchProgress();
  void tallyFrame();
  void finishLevel();
  void writeFigures(const std::string& stuck);
  std::string describe() const;
  double now() const { return engine_.time().time(); }

  engine::Engine& engine_;
  AutoplayOptions options_;
  std::FILE* out_;
  game::PlaySnapshotTaker snapshots_;
  game::PlaySnapshot view_;
  AutoplayHands hands_;
  AutoplayPaths paths_;
  // What the grid of paths_ was built for: the scene load and the build spots still open.
  int pathsLoad_ = -1;
  bool pathsSpots_[2] = {false, false};

  Outcome outcome_ = Outcome::Playing;
  std::string reason_;

  Goal goal_ = Goal::Land;
  std::optional<game::Place> place_;
  Phase phase_ = Phase::Approach;
  double goalSince_ = 0;
  double phaseSince_ = 0;
  int tries_ = 0;

  // Mining: the deposit stood at, since when, and the energy label then.
  engine::Ref<engine::Object> miningAt_;
  double holdingSince_ = -1;
  std::string holdEnergy_;
  // Where to stand instead when the beam lands nothing (restands_ > 0), for standFor_.
  engine::Ref<engine::Object> standFor_;
  engine::Vec2 standAt_{0};
  int restands_ = 0;
  // Building: the coins last seen while standing on the spot.
  int holdCoins_ = 0;
  std::set<std::uint64_t> givenUp_;
  // Pieces, coins and deposits that no path reached, and the deposit count then.
  std::set<std::uint64_t> outOfReach_;
  std::size_t reachCheckedDeposits_ = 0;
  // The beam stayed off at a deposit: refill even when the energy bar looks full.
  bool beamDead_ = false;

  // Landing: the last position and since when it has not changed.
  engine::Vec2 lastPosition_{0};
  // A walk that gets nowhere: where and since when the character last moved, and the
  // spots closed to the paths on this level because a walk stuck there.
  engine::Vec2 stuckCheckAt_{0};
  double stuckCheckSince_ = 0;
  std::vector<engine::Vec2> closed_;
  // The way the path led in the last steer (0 when there was none): a walk stuck against an
  // enemy standing on the path closes the path's way too, not only the bent one.
  engine::Vec2 pathDirection_{0};
  // The step off the line of a stuck walk: which way, until when, and the side taken last.
  engine::Vec2 fleeFrom_{0};
  double fleeUntil_ = -1;
  bool sideLeft_ = false;
  double stillSince_ = 0;

  // Shopping: the cheapest wanted price each zone showed last (absent: never seen).
  std::map<std::string, int> cheapest_;
  double lastClick_ = -1;
  // The coins before the last purchase tap, until a later frame shows whether it bought.
  int coinsBeforeClick_ = -1;
  bool closing_ = false;

  // Progress.
  std::string signature_;
  double lastProgress_ = 0;
  double levelStart_ = 0;
  int level_ = 0;
  int loads_ = 0;
  int levelsFinished_ = 0;
  int purchasesLevel_ = 0;
  int purchasesTotal_ = 0;
  // Figures of the level being played, for its line.
  struct Tally {
    long frames = 0;
    long closeUpFrames = 0;
    int refills = 0;
    int healthLost = 0;
    int lastHealth = -1;
    /// Panels that opened while the bot was not shopping, and coins that went while it
    /// was neither building nor shopping: what crossing a zone or a spot on the way costs.
    int strayPanels = 0;
    int strayPayIn = 0;
    bool lastPanelOpen = false;
    int lastCoins = -1;
  } tally_;
  AutoplayFigures figures_;
  // What the last purchase tap would buy, for the figures once the coins show it did.
  std::string tapped_;
};

}  // namespace ore
