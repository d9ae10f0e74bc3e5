#include "src/tools/RockBaker.h"

#include <meshoptimizer.h>

#include "engine/core/Files.h"
#include "engine/core/MeshFilter.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "src/tools/MeshSplitter.h"
#ifndef ORE_NO_GLTF
#include <tiny_gltf.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <utility>

namespace game {

using engine::Color;
using engine::Mesh;
using engine::Vec3;

namespace {

// What a bake changed and still has to finish or undo.
struct BakeState {
  engine::Ref<engine::Transform> root;
  engine::Ref<engine::MeshFilter> holder;
  std::string path;
  float precision = 0;
  bool optimize = false;
  RockBaker::Done done;
  RockBaker::Progress progress;
  std::shared_ptr<Mesh> combined;
  Vec3 rootPosition{0}, holderPosition{0};
  std::vector<std::pair<engine::Ref<engine::Transform>, Vec3>> shrunk;  // rocks and their scales before
  bool finished = false;

  void report(float fraction, std::string_view step) const {
    if (progress) progress(fraction, step);
  }
  void fail(std::string error) {
    for (auto& [rock, scale] : shrunk)
      if (rock) rock->setLocalScale(scale);
    shrunk.clear();
    if (root) root->setPosition(rootPosition);
    if (holder) holder->transform().setPosition(holderPosition);
    finished = true;
    if (done) done({false, std::move(error), nullptr});
  }
};

void phaseTwo(BakeState& s) {
  if (!s.root) return s.fail("the root went away before the second phase");
  if (!s.holder) return s.fail("the mesh holder went away before the second phase");
  engine::Transform& root = *s.root;
  engine::MeshFilter& holder = *s.holder;
  s.report(0.2f, "clearing buried faces");
  std::shared_ptr<Mesh> combined = RockBaker::CleanInsidePolygons(
      root, *s.combined,
      [&](float f, std::string_view) { s.report(0.2f + 0.5f * f, "clearing buried faces"); });
  RockBaker::ResizeChildren(root, RockBaker::kRestoreFactor);
  s.shrunk.clear();
  if (s.optimize) {
    s.report(0.7f, "welding");
    combined = RockBaker::MeshCleanup(*combined, s.precision);
    combined = RockBaker::SeparateTriangles(*combined);
  }
  s.report(0.85f, "optimising");
  if (!combined->indices.empty())
    meshopt_optimizeVertexCache(combined->indices.data(), combined->indices.data(), combined->indices.size(),
                                combined->positions.size());
  combined->recalculateNormals();
  if (!combined->uv1.empty()) combined->uv0 = std::move(combined->uv1);
  combined->uv1.clear();
  combined->name = holder.object().name();
  combined->markChanged();
  const std::shared_ptr<Mesh> old = holder.mesh;
  holder.mesh = combined;
  if (!s.path.empty()) {
    s.report(0.95f, "saving");
    std::string error;
    if (!RockBaker::SaveMesh(holder, s.path, error)) {
      holder.mesh = old;
      return s.fail(error);
    }
  }
  s.finished = true;
  s.report(1.0f, "done");
  if (s.done) s.done({true, {}, combined});
}

}  // namespace

// The bake between its phases: a component on the holder's object that owns the bake's
// state and resumes it after the pause. Switched off or removed before that (the holder
// went away), it restores the scene and reports the failure. It removes itself when done.
class RockBakeJob final : public engine::Component {
  ORE_COMPONENT(RockBakeJob)

 public:
  BakeState state;

  engine::Routine Pause() {
    co_await engine::waitRealSeconds(RockBaker::kPauseSeconds);
    phaseTwo(state);
    engine().destroy(*this);
  }
  void onDisabled() override {
    if (state.finished) return;
    state.fail("the bake was stopped before its second phase (the mesh holder went away)");
    engine().destroy(*this);
  }
};

ORE_DEFINE_COMPONENT(RockBakeJob)
void RockBakeJob::describe(engine::TypeBuilder<RockBakeJob>&) {}

bool RockBaker::Bake(engine::Transform& root, engine::MeshFilter& meshFilter, std::string path,
                     float optimizePrecision, bool optimize, Done done, Progress progress, bool now) {
  auto owned = std::make_unique<BakeState>();
  BakeState* s = owned.get();
  s->root = &root;
  s->holder = &meshFilter;
  s->path = std::move(path);
  s->precision = optimizePrecision;
  s->optimize = optimize;
  s->done = std::move(done);
  s->progress = std::move(progress);
  s->rootPosition = root.position();
  s->holderPosition = meshFilter.transform().position();
  s->report(0, "combining");

  if (root.childCount() == 0)
    return s->fail("there is no rock under \"" + root.object().name() + "\""), false;
  meshFilter.transform().setPosition(Vec3(0));
  root.setPosition(Vec3(0));
  std::shared_ptr<Mesh> combined = CombineAllMeshes(root);
  root.setPosition(s->rootPosition);
  meshFilter.transform().setPosition(s->rootPosition);
  if (combined->positions.empty())
    return s->fail("no shown rock under \"" + root.object().name() + "\" has a mesh"), false;
  s->report(0.1f, "cutting at the ground");
  std::string error;
  combined = MeshSplitter::Split(*combined, SplitPlane::through({0, 1, 0}, Vec3(0)), error);
  if (!combined) return s->fail("the rocks' meshes cannot be cut: " + error), false;
  s->combined = std::move(combined);
  if (!meshFilter.isActive()) return s->fail("the mesh holder is switched off"), false;
  for (engine::Transform* child : root.children())
    if (child->object().activeSelf()) s->shrunk.emplace_back(child, child->localScale());
  ResizeChildren(root, kShrinkFactor);
  if (now) {
    phaseTwo(*owned);
    return true;
  }
  auto& job = meshFilter.object().addComponent<RockBakeJob>();
  job.state = std::move(*owned);
  job.startRoutine(job.Pause());
  return true;
}

std::shared_ptr<Mesh> RockBaker::CombineAllMeshes(const engine::Transform& root) {
  std::vector<engine::CombineInstance> parts;
  for (engine::Transform* child : root.children()) {
    if (!child->object().activeSelf()) continue;
    for (engine::MeshFilter* f : child->object().getComponentsInChildren<engine::MeshFilter>(false))
      if (f->mesh) parts.push_back({f->mesh.get(), f->transform().localToWorld()});
  }
  return Mesh::combine(parts);
}

std::shared_ptr<Mesh> RockBaker::CleanInsidePolygons(const engine::Transform& root, const Mesh& mesh,
                                                     const Progress& progress) {
  std::vector<engine::Collider*> colliders;
  for (engine::Collider* c : root.object().getComponentsInChildren<engine::Collider>(false))
    if (c->object().activeSelf() && c->isActive()) colliders.push_back(c);
  // Only colliders whose box (with the convex rounding and the tolerance) holds a point can
  // hold it, so each point asks those alone; the answer is the same as asking them all.
  struct Box {
    Vec3 min, max;
  };
  std::vector<Box> boxes;
  boxes.reserve(colliders.size());
  for (engine::Collider* c : colliders) {
    const engine::Bounds b = c->bounds();
    const Vec3 pad(0.02f);
    boxes.push_back({b.min - pad, b.max + pad});
  }
  std::vector<engine::Collider*> near;
  auto inside = [&](const Vec3& p) {
    near.clear();
    for (size_t i = 0; i < colliders.size(); ++i)
      if (glm::all(glm::greaterThanEqual(p, boxes[i].min)) && glm::all(glm::lessThanEqual(p, boxes[i].max)))
        near.push_back(colliders[i]);
    return CollisionCheck(near, p);
  };

  const Vec3 origin = root.position();
  const std::vector<std::uint32_t>& tri = mesh.indices;
  std::vector<char> removed(tri.size() / 3, 0);
  if (tri.size() >= 3) {
    const size_t count = tri.size() / 3;
    for (size_t k = count; k-- > 0;) {
      if (progress && (count - k) % 512 == 0)
        progress(static_cast<float>(count - k) / static_cast<float>(count), {});
      removed[k] = inside(mesh.positions[tri[3 * k]] + origin) &&
                   inside(mesh.positions[tri[3 * k + 1]] + origin) &&
                   inside(mesh.positions[tri[3 * k + 2]] + origin);
    }
  }
  auto out = std::make_shared<Mesh>();
  out->positions = mesh.positions;
  out->colors = mesh.colors;
  out->indices.reserve(tri.size());
  for (size_t k = 0; k < removed.size(); ++k)
    if (!removed[k]) out->indices.insert(out->indices.end(), {tri[3 * k], tri[3 * k + 1], tri[3 * k + 2]});
  return out;
}

bool RockBaker::CollisionCheck(std::span<engine::Collider* const> colliders, const Vec3& point) {
  for (engine::Collider* c : colliders) {
    // The hull itself: its rounding would swallow the 1 % the rocks are shrunk by.
    const Vec3 d = c->closestPoint(point, false) - point;
    if (glm::dot(d, d) < kSamePointSqr) return true;
  }
  return false;
}

void RockBaker::ResizeChildren(engine::Transform& root, float factor) {
  for (engine::Transform* child : root.children())
    if (child->object().activeSelf()) child->setLocalScale(child->localScale() * factor);
}

namespace {

// Open-addressing tables for the weld: one probe sequence per lookup, no allocation per
// entry.
std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  return h ^ (h >> 33);
}

// The cell table of spread meshes is big, and most of its lookups are for empty cells around a
// position. So it keeps one bit per hash value beside it, 8 per slot (at least 16 per key, a
// few kilobytes per thousand keys): a clear bit proves a key absent without a cache miss.
class PresenceBits {
 public:
  /// Clear bits for a table of `slots` (a power of two of at least 8).
  explicit PresenceBits(std::size_t slots) : words_(slots / 8, 0), mask_(8 * slots - 1) {}
  bool maybe(std::uint64_t h) const { return (words_[(h & mask_) >> 6] >> (h & 63)) & 1; }
  void set(std::uint64_t h) { words_[(h & mask_) >> 6] |= std::uint64_t{1} << (h & 63); }

 private:
  std::vector<std::uint64_t> words_;
  std::uint64_t mask_ = 0;
};

// Exact position (the bits of its coordinates) -> its number in order of first appearance.
// A position with a NaN or infinite coordinate is never held: it is new each time.
class PositionTable {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  /// A table for about `expected` positions; it doubles whenever it is half full.
  explicit PositionTable(std::size_t expected) {
    std::size_t size = 1024;
    while (size < 2 * expected) size *= 2;
    slots_.resize(size);
    mask_ = size - 1;
  }
  static std::uint64_t hash(const Vec3& p) { return hash(key(p)); }
  /// The slot where the search for a position of hash h begins, to be loaded ahead of the
  /// search (by the caller: the compiler drops a prefetch in a function it finds pure).
  const void* start(std::uint64_t h) const { return &slots_[h & mask_]; }
  /// The number of p (of hash h), or `next` when p is new, which it is then given. A small
  /// direct-mapped cache sits in front of the table: the faces around a corner come close
  /// together in a mesh's triangle list, so most repeats are found without a cache miss.
  std::uint32_t number(const Vec3& p, std::uint64_t h, std::uint32_t next) {
    const Key k = key(p);
    Slot& r = recent_[h & (kRecent - 1)];
    if (r.number != kNone && r.k == k) return r.number;
    if (!finite(k)) return next;
    std::size_t i = h & mask_;
    for (; slots_[i].number != kNone; i = (i + 1) & mask_)
      if (slots_[i].k == k) return (r = slots_[i]).number;
    slots_[i] = r = {k, next};
    if (++used_ * 2 > slots_.size()) grow();
    return next;
  }

 private:
  struct Key {
    std::uint32_t x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct Slot {
    Key k{0, 0, 0};
    std::uint32_t number = kNone;
  };
  static bool finite(const Key& k) {
    constexpr std::uint32_t kExponent = 0x7f800000;  // all ones: infinite or NaN
    return (k.x & kExponent) != kExponent && (k.y & kExponent) != kExponent && (k.z & kExponent) != kExponent;
  }
  static Key key(const Vec3& p) {
    Key k;
    std::memcpy(&k.x, &p.x, 4);
    std::memcpy(&k.y, &p.y, 4);
    std::memcpy(&k.z, &p.z, 4);
    return k;
  }
  static std::uint64_t hash(const Key& k) {
    return mix((static_cast<std::uint64_t>(k.x) << 32 | k.y) ^
               static_cast<std::uint64_t>(k.z) * 0x9E3779B97F4A7C15ULL);
  }
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.number == kNone) continue;
      std::size_t i = hash(s.k) & mask_;
      while (slots_[i].number != kNone) i = (i + 1) & mask_;
      slots_[i] = s;
    }
  }
  static constexpr std::size_t kRecent = 1024;
  std::vector<Slot> slots_;
  std::vector<Slot> recent_ = std::vector<Slot>(kRecent);
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
};

// A grid cell by its integer coordinates, clamped to 32 bits: cells far out may be one,
// which only adds candidates (every one is tested by distance).
struct Cell {
  std::int32_t x, y, z;
};

// Where a position lies in the grid: its cell, and along which axes the block of cells that
// holds its candidates reaches one cell below (bit k) or above (bit 3 + k) it.
struct Place {
  Cell home;
  std::uint32_t reach;
};

// Cells a little over four times the precision: the points within `precision` of a position
// then lie in its own cell or, along an axis where it is that near a face, in the one
// neighbour beyond it, so at most 8 cells hold every candidate and on average 3.4 (one in two
// positions needs no neighbour along a given axis); bigger cells would hold more vertices to
// test. "A little over" keeps float rounding from reaching past them.
class CellGrid {
 public:
  explicit CellGrid(float precision)
      : cell_(4.004 * static_cast<double>(precision)),
        reach_(1.001 * static_cast<double>(precision)),
        perCell_(1.0 / cell_) {}
  Place locate(const Vec3& p) const {
    std::int32_t h[3];
    std::uint32_t reach = 0;
    for (int k = 0; k < 3; ++k) {
      // Clamped first: a cell far out then reaches one cell below, which only adds
      // candidates. The floor without a call: truncate, then step down below zero.
      const double v = std::clamp(static_cast<double>(p[k]) * perCell_, -2147483647.0, 2147483646.0);
      h[k] = static_cast<std::int32_t>(v);
      h[k] -= static_cast<double>(h[k]) > v ? 1 : 0;
      const double offset = (v - h[k]) * cell_;
      reach |= (offset < reach_ ? 1u : 0u) << k | (offset > cell_ - reach_ ? 8u : 0u) << k;
    }
    return {{h[0], h[1], h[2]}, reach};
  }

 private:
  double cell_, reach_, perCell_;
};

// The cells of a box numbered directly, the box padded by one cell on every side so that each
// neighbour of a cell in it has a number too: a neighbour costs no lookup, and cells near in
// space are near in memory. For meshes whose box holds not many more cells than positions.
class DenseCells {
 public:
  /// Numbers the box from lo to hi; false when it would take more than `limit` numbers.
  bool cover(const Cell& lo, const Cell& hi, std::size_t limit) {
    const std::int32_t l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    std::uint64_t size = 1;
    for (int k = 0; k < 3; ++k) {
      extent_[k] = std::int64_t{h[k]} - l[k] + 3;
      origin_[k] = std::int64_t{l[k]} - 1;
      if (static_cast<std::uint64_t>(extent_[k]) > limit / size) return false;
      size *= static_cast<std::uint64_t>(extent_[k]);
    }
    size_ = size;
    return true;
  }
  /// How many numbers there are.
  std::size_t size() const { return size_; }
  std::uint32_t find(const Cell& c) const {
    return static_cast<std::uint32_t>(((c.x - origin_[0]) * extent_[1] + (c.y - origin_[1])) * extent_[2] +
                                      (c.z - origin_[2]));
  }
  std::uint32_t insert(const Cell& c) { return find(c); }
  /// The number of the cell (x, y, z) steps from cell c, numbered id.
  std::uint32_t near(std::uint32_t id, const Cell&, std::int32_t x, std::int32_t y, std::int32_t z) const {
    return static_cast<std::uint32_t>(id + (x * extent_[1] + y) * extent_[2] + z);
  }

 private:
  std::int64_t origin_[3] = {0, 0, 0}, extent_[3] = {1, 1, 1};
  std::size_t size_ = 1;
};

// Cells numbered in order of first insertion through a hash table sized once for `n` cells,
// for meshes spread too far apart for a box of numbered cells.
class SparseCells {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  explicit SparseCells(std::size_t n)
      : slots_(tableSize(n)), mask_(slots_.size() - 1), present_(slots_.size()) {}
  /// How many numbers there may be.
  std::size_t size() const { return slots_.size() / 2; }
  /// The cell's number, or kNone.
  std::uint32_t find(const Cell& c) const {
    const std::uint64_t h = hash(c);
    if (!present_.maybe(h)) return kNone;
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.id == kNone) return kNone;
      if (s.x == c.x && s.y == c.y && s.z == c.z) return s.id;
    }
  }
  /// The number of the cell (x, y, z) steps from cell c, numbered id, or kNone.
  std::uint32_t near(std::uint32_t id, const Cell& c, std::int32_t x, std::int32_t y, std::int32_t z) const {
    return (x | y | z) == 0 ? id : find({c.x + x, c.y + y, c.z + z});
  }
  /// The cell's number, given it when it is new.
  std::uint32_t insert(const Cell& c) {
    const std::uint64_t h = hash(c);
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.id == kNone) {
        s = {c.x, c.y, c.z, used_++};
        present_.set(h);
        return s.id;
      }
      if (s.x == c.x && s.y == c.y && s.z == c.z) return s.id;
    }
  }

 private:
  struct Slot {
    std::int32_t x = 0, y = 0, z = 0;
    std::uint32_t id = kNone;
  };
  static std::size_t tableSize(std::size_t n) {
    std::size_t size = 1024;
    while (size < 2 * n) size *= 2;
    return size;
  }
  static std::uint64_t hash(const Cell& c) {
    return mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.x)) << 32 |
                static_cast<std::uint32_t>(c.y)) ^
               static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.z)) * 0x9E3779B97F4A7C15ULL);
  }
  std::vector<Slot> slots_;
  std::size_t mask_;
  PresenceBits present_;
  std::uint32_t used_ = 0;
};

float sqrDistance(const Vec3& a, const Vec3& b) {
  const Vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

bool finite(const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// No cell: a position with a NaN or infinite coordinate is out of range of every vertex and
// no position is in range of it.
constexpr std::uint32_t kNowhere = 64;

// Welds distinct positions in order: vertexOf[u] is the first earlier output vertex within the
// precision of position u (squared: `range`), or a new one, whose position is then appended
// to `made`. The output vertices are kept by cell, each cell's in one contiguous run in index
// order (the runs sized by a count of the positions per cell first), so that a cell's
// candidates are read in one sweep with no pointer to follow.
template <class Cells>
void weldInOrder(Cells& cells, const std::vector<Place>& places, const std::vector<Vec3>& at, float range,
                 std::vector<std::uint32_t>& vertexOf, std::vector<std::uint32_t>& made) {
  constexpr std::uint32_t kNone = UINT32_MAX;
  struct Run {
    std::uint32_t begin = 0, end = 0;
  };
  struct Member {
    Vec3 p;
    std::uint32_t vertex;
  };
  std::vector<std::uint32_t> homeOf(at.size());
  std::vector<Run> runs(cells.size());
  for (size_t u = 0; u < at.size(); ++u) {
    if (places[u].reach == kNowhere) continue;
    homeOf[u] = cells.insert(places[u].home);
    ++runs[homeOf[u]].end;
  }
  std::uint32_t total = 0;
  for (Run& r : runs) {
    const std::uint32_t n = r.end;
    r.begin = r.end = total;
    total += n;
  }
  std::vector<Member> members(total);
  for (size_t u = 0; u < at.size(); ++u) {
    const Place& place = places[u];
    if (place.reach == kNowhere) {
      vertexOf[u] = static_cast<std::uint32_t>(made.size());
      made.push_back(static_cast<std::uint32_t>(u));
      continue;
    }
    const Vec3& p = at[u];
    const auto below = [&](int k) { return -static_cast<std::int32_t>(place.reach >> k & 1); };
    const auto above = [&](int k) { return static_cast<std::int32_t>(place.reach >> (3 + k) & 1); };
    std::uint32_t best = kNone;
    for (std::int32_t x = below(0); x <= above(0); ++x)
      for (std::int32_t y = below(1); y <= above(1); ++y)
        for (std::int32_t z = below(2); z <= above(2); ++z) {
          const std::uint32_t id = cells.near(homeOf[u], place.home, x, y, z);
          if (id == kNone) continue;
          const Run r = runs[id];
          for (std::uint32_t j = r.begin; j < r.end && members[j].vertex < best; ++j)
            if (sqrDistance(members[j].p, p) < range) {
              best = members[j].vertex;
              break;
            }
        }
    if (best == kNone) {
      best = static_cast<std::uint32_t>(made.size());
      made.push_back(static_cast<std::uint32_t>(u));
      members[runs[homeOf[u]].end++] = {p, best};
    }
    vertexOf[u] = best;
  }
}

}  // namespace

std::shared_ptr<Mesh> RockBaker::MeshCleanup(const Mesh& mesh, float precision) {
  auto out = std::make_shared<Mesh>();
  std::vector<Vec3>& vertices = out->positions;
  std::vector<Color>& colors = out->colors;
  const float range = precision * precision;
  const bool weld = range > 0 && std::isfinite(range);
  const size_t corners = mesh.indices.size();
  // Three passes, each a tight loop. First every corner's position is numbered in order of
  // first appearance, as an exact remap does: a position met again welds where it did the
  // first time (outputs are only appended, so the first one in range stays the first).
  // Then the distinct positions are welded in that order, which is the order the definition
  // meets them in, and last the triangles are built and filtered. Positions with a NaN or
  // infinite coordinate are numbered each on its own: they never weld, not even to the same
  // position.
  const size_t whole = corners - corners % 3;
  PositionTable seen(whole / 6);
  // The corners' position numbers are kept where the triangles will be, which are built
  // over them in the last pass (a triangle is never written past the corners it reads).
  std::vector<std::uint32_t>& kept = out->indices;
  kept.resize(whole);
  std::vector<std::uint32_t> source;
  std::vector<Vec3> at;
  // A position's slot is loaded kAhead corners before its search: the table of a big mesh
  // lies beyond the processor's caches. The hashes wait in a ring.
  constexpr size_t kAhead = 16;
  std::uint64_t ahead[kAhead];
  for (size_t c = 0; c < std::min(kAhead, whole); ++c)
    ahead[c] = PositionTable::hash(mesh.positions[mesh.indices[c]]);
  for (size_t c = 0; c < whole; ++c) {
    const std::uint64_t h = ahead[c % kAhead];
    if (c + kAhead < whole) {
      ahead[c % kAhead] = PositionTable::hash(mesh.positions[mesh.indices[c + kAhead]]);
      __builtin_prefetch(seen.start(ahead[c % kAhead]));
    }
    const std::uint32_t v = mesh.indices[c];
    const Vec3& p = mesh.positions[v];
    const auto next = static_cast<std::uint32_t>(at.size());
    const std::uint32_t u = weld ? seen.number(p, h, next) : next;
    if (u == next) {
      at.push_back(p);
      source.push_back(v);
    }
    kept[c] = u;
  }
  // The positions that became vertices, in order (there are at most as many as positions).
  std::vector<std::uint32_t> made;
  made.reserve(at.size());
  std::vector<std::uint32_t> vertexOf(at.size());
  if (weld) {
    // A box of directly numbered cells when it has not many more cells than there are
    // positions (a cluster of rocks), else a hash table of the cells in use.
    // The range is the square of the precision, whatever its sign; the cells are sized by
    // its magnitude (a negative size would mirror the reach of the blocks).
    const CellGrid grid(std::fabs(precision));
    std::vector<Place> places(at.size());
    Cell lo{INT32_MAX, INT32_MAX, INT32_MAX}, hi{INT32_MIN, INT32_MIN, INT32_MIN};
    for (size_t u = 0; u < at.size(); ++u) {
      if (!finite(at[u])) {
        places[u].reach = kNowhere;
        continue;
      }
      const Place place = places[u] = grid.locate(at[u]);
      lo = {std::min(lo.x, place.home.x), std::min(lo.y, place.home.y), std::min(lo.z, place.home.z)};
      hi = {std::max(hi.x, place.home.x), std::max(hi.y, place.home.y), std::max(hi.z, place.home.z)};
    }
    DenseCells dense;
    if (lo.x <= hi.x && dense.cover(lo, hi, std::min<std::size_t>(8 * at.size() + 4096, UINT32_MAX))) {
      weldInOrder(dense, places, at, range, vertexOf, made);
    } else {
      SparseCells sparse(at.size());
      weldInOrder(sparse, places, at, range, vertexOf, made);
    }
  } else {
    for (size_t u = 0; u < at.size(); ++u) {
      vertexOf[u] = static_cast<std::uint32_t>(u);
      made.push_back(static_cast<std::uint32_t>(u));
    }
  }
  // The vertices' colours are gathered in a loop of their own, whose loads all overlap.
  const bool hasColors = mesh.colors.size() >= mesh.positions.size();
  vertices.resize(made.size());
  colors.resize(hasColors ? made.size() : 0);
  for (size_t k = 0; k < made.size(); ++k) {
    if (hasColors && k + kAhead < made.size()) __builtin_prefetch(&mesh.colors[source[made[k + kAhead]]]);
    vertices[k] = at[made[k]];
    if (hasColors) colors[k] = mesh.colors[source[made[k]]];
  }
  // The kept triangles by their first corner, chained: a repeat has the same first corner,
  // and that vertex was just looked at, so the test stays in cache.
  constexpr std::uint32_t kNoTriangle = UINT32_MAX;
  std::vector<std::uint32_t> firstKept(made.size(), kNoTriangle), nextKept(whole / 3);
  std::uint32_t triangles = 0;
  for (size_t t = 0; t < whole; t += 3) {
    const std::uint32_t i[3] = {vertexOf[kept[t]], vertexOf[kept[t + 1]], vertexOf[kept[t + 2]]};
    if (sqrDistance(vertices[i[0]], vertices[i[1]]) < kSamePointSqr ||
        sqrDistance(vertices[i[1]], vertices[i[2]]) < kSamePointSqr ||
        sqrDistance(vertices[i[2]], vertices[i[0]]) < kSamePointSqr)
      continue;
    bool repeat = false;
    for (std::uint32_t k = firstKept[i[0]]; k != kNoTriangle && !repeat; k = nextKept[k])
      repeat = kept[3 * k + 1] == i[1] && kept[3 * k + 2] == i[2];
    if (repeat) continue;
    nextKept[triangles] = firstKept[i[0]];
    firstKept[i[0]] = triangles;
    std::copy(i, i + 3, kept.begin() + 3 * triangles++);
  }
  kept.resize(3 * size_t{triangles});
  return out;
}

std::shared_ptr<Mesh> RockBaker::SeparateTriangles(const Mesh& mesh) {
  auto out = std::make_shared<Mesh>();
  const bool hasColors = mesh.colors.size() >= mesh.positions.size();
  out->positions.reserve(mesh.indices.size());
  out->indices.reserve(mesh.indices.size());
  if (hasColors) out->colors.reserve(mesh.indices.size());
  for (std::uint32_t v : mesh.indices) {
    out->indices.push_back(static_cast<std::uint32_t>(out->positions.size()));
    out->positions.push_back(mesh.positions[v]);
    if (hasColors) out->colors.push_back(mesh.colors[v]);
  }
  return out;
}

#ifndef ORE_NO_GLTF
namespace {

template <class T>
int appendView(tinygltf::Model& model, const std::vector<T>& data, int target) {
  std::vector<unsigned char>& buffer = model.buffers[0].data;
  while (buffer.size() % 4) buffer.push_back(0);
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = buffer.size();
  view.byteLength = data.size() * sizeof(T);
  view.target = target;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  buffer.insert(buffer.end(), bytes, bytes + view.byteLength);
  model.bufferViews.push_back(view);
  return static_cast<int>(model.bufferViews.size() - 1);
}

int appendAccessor(tinygltf::Model& model, int view, int componentType, int type, size_t count) {
  tinygltf::Accessor a;
  a.bufferView = view;
  a.componentType = componentType;
  a.type = type;
  a.count = count;
  model.accessors.push_back(a);
  return static_cast<int>(model.accessors.size() - 1);
}

}  // namespace
#endif

bool RockBaker::SaveMesh(const engine::MeshFilter& meshFilter, const std::string& path, std::string& error) {
  if (!meshFilter.mesh) return error = path + ": the mesh holder has no mesh to store", false;
#ifdef ORE_NO_GLTF
  // The page only plays: baking a rock is the editor's (its glTF writer stays out of the page).
  return error = path + ": this build writes no glTF files", false;
#else
  const Mesh& mesh = *meshFilter.mesh;
  // glTF is right-handed and the engine left-handed: z is mirrored and the winding reversed,
  // as the engine's glTF reader undoes.
  std::vector<Vec3> positions = mesh.positions, normals = mesh.normals;
  for (Vec3& p : positions) p.z = -p.z;
  for (Vec3& n : normals) n.z = -n.z;
  std::vector<std::uint32_t> indices = mesh.indices;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
  std::vector<glm::vec4> colors;
  colors.reserve(mesh.colors.size());
  for (const Color& c : mesh.colors) colors.push_back(c.vec());

  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = "oreisles rocks";
  model.buffers.emplace_back();
  tinygltf::Primitive prim;
  prim.mode = TINYGLTF_MODE_TRIANGLES;
  const int pos = appendAccessor(model, appendView(model, positions, TINYGLTF_TARGET_ARRAY_BUFFER),
                                 TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, positions.size());
  if (!positions.empty()) {
    Vec3 lo = positions[0], hi = positions[0];
    for (const Vec3& p : positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
    model.accessors[static_cast<size_t>(pos)].minValues = {lo.x, lo.y, lo.z};
    model.accessors[static_cast<size_t>(pos)].maxValues = {hi.x, hi.y, hi.z};
  }
  prim.attributes["POSITION"] = pos;
  if (normals.size() == positions.size() && !normals.empty())
    prim.attributes["NORMAL"] =
        appendAccessor(model, appendView(model, normals, TINYGLTF_TARGET_ARRAY_BUFFER),
                       TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, normals.size());
  if (colors.size() == positions.size() && !colors.empty())
    prim.attributes["COLOR_0"] =
        appendAccessor(model, appendView(model, colors, TINYGLTF_TARGET_ARRAY_BUFFER),
                       TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, colors.size());
  prim.indices = appendAccessor(model, appendView(model, indices, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                                TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, indices.size());
  tinygltf::Mesh m;
  m.name = mesh.name;
  m.primitives.push_back(prim);
  model.meshes.push_back(m);
  tinygltf::Node node;
  node.mesh = 0;
  node.name = mesh.name;
  model.nodes.push_back(node);
  tinygltf::Scene scene;
  scene.nodes.push_back(0);
  model.scenes.push_back(scene);
  model.defaultScene = 0;

  std::ostringstream glb;
  tinygltf::TinyGLTF writer;
  if (!writer.WriteGltfSceneToStream(&model, glb, false, true))
    return error = path + ": cannot encode the mesh", false;
  if (engine::files::replaceFile(path, glb.str(), error, false)) return true;
  const size_t why = error.find(" (");
  error = path + ": cannot be written" + (why == std::string::npos ? std::string() : error.substr(why));
  return false;
#endif
}

}  // namespace game
