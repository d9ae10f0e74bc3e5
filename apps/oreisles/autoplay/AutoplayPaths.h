#pragma once
// The autoplay bot's way finding: where the character can stand on the ground plane, and
// a path round what is in the way.
//
// The ground is a grid of half-metre cells over the level. A cell is blocked when a
// character standing there would touch a solid collider without a body (the island's rim,
// trees, rocks, stations, the printer): that much is asked of the physics world once per
// `build`. Deposits come and go during a level, and zones and enemies are places a walk
// should not cross unless they are its goal, so the caller lays them over the grid before
// each `aim`. The plan is an A* path (8 neighbours, no cut corners); `aim` is the farthest
// point along it that the character can walk to in a straight line.
#include <cstdint>
#include <utility>
#include <vector>

#include "src/game/PlaySnapshot.h"

namespace ore {

class AutoplayPaths {
 public:
  /// The character's radius and the cell size, in metres.
  static constexpr float kRadius = 0.45f;
  static constexpr float kCell = 0.5f;

  /// Asks the physics world which cells of the rectangle `lo`..`hi` are blocked.
  void build(engine::Vec2 lo, engine::Vec2 hi);
  bool built() const { return !cells_.empty(); }

  /// Lays a place over the grid for the next `aim`: its box grown by the character's
  /// radius and `margin`. A solid one cannot be crossed; a walk crosses one that is not
  /// only when there is no other way (or when it starts inside). `walkable` sees none.
  void block(const game::Place& place, float margin, bool solid);
  /// Where to walk now on the way from `from` to anywhere within `arrive` of `to`, then
  /// forgets the blocks laid for it. The path is planned again when `to` moved
  /// or `replanAfter` seconds passed since the last plan (`now` is the caller's clock).
  /// Straight at `to` without a grid or off it; toward the nearest reachable cell when
  /// `to` cannot be reached.
  engine::Vec2 aim(engine::Vec2 from, engine::Vec2 to, float arrive, double now);

  static constexpr double replanAfter = 0.5;
  /// Nothing solid of the grid (blocks aside) stands on the straight line from `from` to
  /// `to` farther than one cell from `from` (a character pressed against a wall stands in
  /// a solid cell and may step off it). A step short enough for a path's escape radius to
  /// let through still sees the wall it would walk into.
  bool walkable(engine::Vec2 from, engine::Vec2 to) const;
  /// The last plan got within `arrive` of `to` (or there is no grid to plan on).
  bool reached() const { return reachesGoal_ || !built(); }

 private:
  enum : std::uint8_t { kFree = 0, kAvoid = 1, kSolid = 2 };

  int index(engine::Vec2 p) const;
  engine::Vec2 centre(int cell) const;
  float centreX(int x) const;
  float centreY(int y) const;
  std::uint8_t kind(int cell) const;
  void plan(engine::Vec2 from, engine::Vec2 to, float arrive);
  // Solid cells within `escape` of `a` do not count (the character may stand in one).
  bool clearLine(engine::Vec2 a, engine::Vec2 b, float escape, bool withBlocks) const;
  void layBlocks();

  // A laid place: the cells x0..x1, y0..y1 (empty when a bound passes the other).
  struct Block {
    int x0, x1, y0, y1;
    std::uint8_t kind;
    bool operator==(const Block&) const = default;
  };

  engine::Vec2 origin_{0};
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> cells_;  // kSolid where the physics world blocks
  std::vector<std::uint8_t> extra_;  // the most of laid_ over each cell
  std::vector<int> touched_;         // cells of extra_ to clear
  std::vector<Block> blocks_;        // laid by the caller for the next aim
  std::vector<Block> laid_;          // what extra_ holds
  // The last plan: cells from the start to the goal, and what it was made for.
  std::vector<int> path_;
  engine::Vec2 planFrom_{0}, planTo_{0};
  double plannedAt_ = -1;
  bool reachesGoal_ = false;
  // A* scratch, kept between plans. Between plans every cost is infinite: a plan puts back
  // only the cells it reached (`reached_`) instead of filling the whole grid again; `came_`
  // is read only for cells the plan reached, which it wrote.
  std::vector<float> cost_;
  std::vector<int> came_;
  std::vector<int> reached_;
  std::vector<std::pair<float, int>> open_;
};

}  // namespace ore
