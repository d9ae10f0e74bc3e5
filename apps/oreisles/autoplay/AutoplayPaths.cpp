#include "apps/oreisles/autoplay/AutoplayPaths.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace ore {
namespace {

// Solid cells this close to the start may be crossed: a character pressed against a
// wall stands in a cell that counts as blocked.
constexpr float kEscape = 0.75f;
// A step across a cell to avoid costs this many free steps.
constexpr float kAvoidCost = 12.0f;
// Cells are blocked this much beyond the character's radius: a cell is free by its
// centre, and a walk between samples may pass off it.
constexpr float kClearance = 0.0f;
// The aim looks this many cells along the path at most.
constexpr std::size_t kLookAhead = 40;
// Sample spacing of a straight line checked against the grid.
constexpr float kLineStep = 0.2f;

float length(engine::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

void AutoplayPaths::build(engine::Vec2 lo, engine::Vec2 hi) {
  origin_ = lo;
  width_ = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / kCell)));
  height_ = std::max(1, static_cast<int>(std::ceil((hi.y - lo.y) / kCell)));
  const auto n = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  cells_.assign(n, kFree);
  extra_.assign(n, kFree);
  touched_.clear();
  blocks_.clear();
  laid_.clear();
  path_.clear();
  plannedAt_ = -1;
  engine::PhysicsWorld* world = engine::PhysicsWorld::find();
  if (!world) return;
  // Two spheres stacked over the cell stand for the character's capsule, from just above
  // the ground to head height.
  std::vector<engine::Collider*> hits;
  for (int cell = 0; cell < static_cast<int>(n); ++cell) {
    const engine::Vec2 c = centre(cell);
    for (const float y : {0.5f, 1.3f}) {
      world->overlapSphere({c.x, y, c.y}, kRadius + kClearance, hits, engine::kAllLayers,
                           engine::QueryTriggers::Ignore);
      // Bodies move (enemies, boats, the character itself); deposits are laid per plan.
      const bool solid = std::any_of(hits.begin(), hits.end(), [](engine::Collider* h) {
        return !h->attachedRigidbody() && !h->object().compareTag("Container");
      });
      if (solid) {
        cells_[static_cast<std::size_t>(cell)] = kSolid;
        break;
      }
    }
  }
}

void AutoplayPaths::block(const game::Place& place, float margin, bool solid) {
  if (!built()) return;
  const engine::Vec2 grow = place.half + engine::Vec2(kRadius + margin);
  const engine::Vec2 lo = place.center - grow, hi = place.center + grow;
  Block b;
  b.x0 = std::max(0, static_cast<int>(std::floor((lo.x - origin_.x) / kCell)));
  b.x1 = std::min(width_ - 1, static_cast<int>(std::floor((hi.x - origin_.x) / kCell)));
  b.y0 = std::max(0, static_cast<int>(std::floor((lo.y - origin_.y) / kCell)));
  b.y1 = std::min(height_ - 1, static_cast<int>(std::floor((hi.y - origin_.y) / kCell)));
  // Cells count by their centres. Centres grow with the index, so the columns (and the
  // rows) whose centres fall inside form one run: trim it at both ends once.
  while (b.x0 <= b.x1 && centreX(b.x0) < lo.x) ++b.x0;
  while (b.x1 >= b.x0 && centreX(b.x1) > hi.x) --b.x1;
  while (b.y0 <= b.y1 && centreY(b.y0) < lo.y) ++b.y0;
  while (b.y1 >= b.y0 && centreY(b.y1) > hi.y) --b.y1;
  b.kind = solid ? kSolid : kAvoid;
  blocks_.push_back(b);
}

void AutoplayPaths::layBlocks() {
  // The grid's layer is the most of the blocks over each cell: the same blocks as last
  // time (most frames: deposits and zones stay put) leave it as it is.
  if (blocks_ == laid_) return;
  for (int cell : touched_) extra_[static_cast<std::size_t>(cell)] = kFree;
  touched_.clear();
  for (const Block& b : blocks_)
    for (int y = b.y0; y <= b.y1; ++y)
      for (int x = b.x0; x <= b.x1; ++x) {
        const int cell = y * width_ + x;
        std::uint8_t& e = extra_[static_cast<std::size_t>(cell)];
        if (e == kFree) touched_.push_back(cell);
        e = std::max(e, b.kind);
      }
  laid_.swap(blocks_);
}

int AutoplayPaths::index(engine::Vec2 p) const {
  const int x = static_cast<int>(std::floor((p.x - origin_.x) / kCell));
  const int y = static_cast<int>(std::floor((p.y - origin_.y) / kCell));
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
  return y * width_ + x;
}

engine::Vec2 AutoplayPaths::centre(int cell) const {
  return {centreX(cell % width_), centreY(cell / width_)};
}

float AutoplayPaths::centreX(int x) const { return origin_.x + (static_cast<float>(x) + 0.5f) * kCell; }
float AutoplayPaths::centreY(int y) const { return origin_.y + (static_cast<float>(y) + 0.5f) * kCell; }

std::uint8_t AutoplayPaths::kind(int cell) const {
  const auto i = static_cast<std::size_t>(cell);
  return std::max(cells_[i], extra_[i]);
}

void AutoplayPaths::plan(engine::Vec2 from, engine::Vec2 to, float arrive) {
  path_.clear();
  reachesGoal_ = false;
  planFrom_ = from;
  planTo_ = to;
  const int start = index(from);
  if (start < 0) return;
  const auto n = cells_.size();
  constexpr float kUnreached = std::numeric_limits<float>::infinity();
  if (cost_.size() != n) {
    cost_.assign(n, kUnreached);
  } else {
    for (int cell : reached_) cost_[static_cast<std::size_t>(cell)] = kUnreached;
  }
  reached_.clear();
  came_.resize(n);
  came_[static_cast<std::size_t>(start)] = -1;
  const float reach = std::max(arrive, kCell * 0.75f);
  auto heuristic = [&](float distance) { return std::max(0.0f, distance - reach); };
  // A binary heap on kept storage, smallest (f, cell) on top: the order a priority queue
  // with std::greater gives.
  using Entry = std::pair<float, int>;
  std::vector<Entry>& open = open_;
  open.clear();
  const auto later = std::greater<Entry>();
  cost_[static_cast<std::size_t>(start)] = 0;
  reached_.push_back(start);
  open.push_back({heuristic(length(centre(start) - to)), start});
  int best = start;
  float bestDistance = length(centre(start) - to);
  int goal = -1;
  while (!open.empty()) {
    std::pop_heap(open.begin(), open.end(), later);
    const auto [f, cell] = open.back();
    open.pop_back();
    const float g = cost_[static_cast<std::size_t>(cell)];
    const float d = length(centre(cell) - to);
    if (f > g + heuristic(d) + 1e-4f) continue;  // a stale entry
    if (d <= reach && kind(cell) != kSolid) {
      goal = cell;
      break;
    }
    if (d < bestDistance) {
      bestDistance = d;
      best = cell;
    }
    const int cx = cell % width_, cy = cell / width_;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!dx && !dy) continue;
        const int x = cx + dx, y = cy + dy;
        if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
        const int next = y * width_ + x;
        const std::uint8_t k = kind(next);
        const float step = (dx && dy ? 1.41421356f : 1.0f) * kCell * (k == kAvoid ? kAvoidCost : 1.0f);
        const float ng = g + step;
        // The cheap test first: most neighbours have been reached as cheaply already.
        if (ng >= cost_[static_cast<std::size_t>(next)]) continue;
        if (k == kSolid && length(centre(next) - from) > kEscape) continue;
        // A diagonal step may not cut the corner of a solid cell.
        if (dx && dy && (kind(cy * width_ + x) == kSolid || kind(y * width_ + cx) == kSolid) &&
            length(centre(next) - from) > kEscape)
          continue;
        if (cost_[static_cast<std::size_t>(next)] == kUnreached) reached_.push_back(next);
        cost_[static_cast<std::size_t>(next)] = ng;
        came_[static_cast<std::size_t>(next)] = cell;
        open.push_back({ng + heuristic(length(centre(next) - to)), next});
        std::push_heap(open.begin(), open.end(), later);
      }
  }
  reachesGoal_ = goal >= 0;
  for (int cell = reachesGoal_ ? goal : best; cell >= 0; cell = came_[static_cast<std::size_t>(cell)])
    path_.push_back(cell);
  std::reverse(path_.begin(), path_.end());
}

bool AutoplayPaths::walkable(engine::Vec2 from, engine::Vec2 to) const {
  return !built() || clearLine(from, to, kCell, false);
}

bool AutoplayPaths::clearLine(engine::Vec2 a, engine::Vec2 b, float escape, bool withBlocks) const {
  const float d = length(b - a);
  const int samples = static_cast<int>(std::ceil(d / kLineStep));
  for (int i = 1; i <= samples; ++i) {
    const engine::Vec2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(samples));
    const int cell = index(p);
    if (cell < 0) return false;
    const std::uint8_t k = withBlocks ? kind(cell) : cells_[static_cast<std::size_t>(cell)];
    if (k != kFree && length(p - a) > escape) return false;
  }
  return true;
}

engine::Vec2 AutoplayPaths::aim(engine::Vec2 from, engine::Vec2 to, float arrive, double now) {
  engine::Vec2 result = to;
  if (!built() || index(from) < 0) {
    reachesGoal_ = true;  // off the grid: straight on
  } else {
    layBlocks();
    if (path_.empty() || length(to - planTo_) > 0.5f || now - plannedAt_ >= replanAfter || now < plannedAt_) {
      plan(from, to, arrive);
      plannedAt_ = now;
    }
    // The farthest point of the path in a straight line from here; the goal itself when
    // the path gets there and nothing stands between.
    if (reachesGoal_ && clearLine(from, to, kEscape, true)) {
      result = to;
    } else {
      const std::size_t last = std::min(path_.size(), kLookAhead) - 1;
      for (std::size_t i = last + 1; i-- > 0;)
        if (i == 0 || clearLine(from, centre(path_[i]), kEscape, true)) {
          result = centre(path_[i]);
          break;
        }
    }
  }
  blocks_.clear();
  return result;
}

}  // namespace ore
