#include "src/tools/RockBaker.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/physics/Collider.h"
#include "src/tools/MeshSplitter.h"

#include <meshoptimizer.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

namespace game {

using engine::Color;
using engine::Vec3;
using engine::gfx::Mesh;

namespace {

// What a bake changed and still has to finish or undo.
struct BakeState {
  engine::Ref<engine::Transform> root;
  engine::Ref<engine::gfx::MeshFilter> holder;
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
  engine::gfx::MeshFilter& holder = *s.holder;
  s.report(0.2f, "clearing buried faces");
  std::shared_ptr<Mesh> combined = RockBaker::CleanInsidePolygons(root, *s.combined, [&](float f, std::string_view) {
    s.report(0.2f + 0.5f * f, "clearing buried faces");
  });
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
    engine::Engine::current().destroy(*this);
  }
  void onDisabled() override {
    if (state.finished) return;
    state.fail("the bake was stopped before its second phase (the mesh holder went away)");
    engine::Engine::current().destroy(*this);
  }
};

ORE_DEFINE_COMPONENT(RockBakeJob)
void RockBakeJob::describe(engine::TypeBuilder<RockBakeJob>&) {}

bool RockBaker::Bake(engine::Transform& root, engine::gfx::MeshFilter& meshFilter, std::string path,
                     float optimizePrecision, bool optimize, Done done, Progress progress) {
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

  if (root.childCount() == 0) return s->fail("there is no rock under \"" + root.object().name() + "\""), false;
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
  auto& job = meshFilter.object().addComponent<RockBakeJob>();
  job.state = std::move(*owned);
  job.startRoutine(job.Pause());
  return true;
}

std::shared_ptr<Mesh> RockBaker::CombineAllMeshes(const engine::Transform& root) {
  std::vector<engine::gfx::CombineInstance> parts;
  for (engine::Transform* child : root.children()) {
    if (!child->object().activeSelf()) continue;
    for (engine::gfx::MeshFilter* f : child->object().getComponentsInChildren<engine::gfx::MeshFilter>(false))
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
    const engine::gfx::Bounds b = c->bounds();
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
      if (progress && (count - k) % 512 == 0) progress(static_cast<float>(count - k) / static_cast<float>(count), {});
      removed[k] = inside(mesh.positions[tri[3 * k]] + origin) && inside(mesh.positions[tri[3 * k + 1]] + origin) &&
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
// entry, doubled when half full.
std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  return h ^ (h >> 33);
}

// Most of the weld's lookups are for keys a table does not hold (a position met for the
// first time, the empty cells around it), and the table of a big mesh lies beyond the cache.
// So each table keeps one bit per hash value beside it, 8 per slot (at least 16 per key, a
// few kilobytes per thousand keys): a clear bit proves a key absent without a cache miss.
class PresenceBits {
 public:
  explicit PresenceBits(std::size_t slots) { reset(slots); }
  /// Clears all bits, sized for a table of `slots` (a power of two of at least 8).
  void reset(std::size_t slots) {
    words_.assign(slots / 8, 0);
    mask_ = 8 * slots - 1;
  }
  bool maybe(std::uint64_t h) const { return (words_[(h & mask_) >> 6] >> (h & 63)) & 1; }
  void set(std::uint64_t h) { words_[(h & mask_) >> 6] |= std::uint64_t{1} << (h & 63); }

 private:
  std::vector<std::uint64_t> words_;
  std::uint64_t mask_ = 0;
};

// Doubles an open-addressing table and puts every held slot back on its probe sequence.
template <class Slot, class IsEmpty, class Hash>
void doubleTable(std::vector<Slot>& slots, std::size_t& mask, PresenceBits& present, IsEmpty isEmpty, Hash hash) {
  std::vector<Slot> old(slots.size() * 2);
  old.swap(slots);
  mask = slots.size() - 1;
  present.reset(slots.size());
  for (const Slot& s : old) {
    if (isEmpty(s)) continue;
    const std::uint64_t h = hash(s);
    std::size_t i = h & mask;
    while (!isEmpty(slots[i])) i = (i + 1) & mask;
    slots[i] = s;
    present.set(h);
  }
}

// An output vertex as a link of its cell's chain: following a chain and testing the
// distances touches one array.
struct GridNode {
  Vec3 p;
  std::uint32_t next;
};

// Grid cell -> the output vertices in it, as a chain in increasing index order. Cell
// coordinates are clamped to 32 bits: cells far out may share an entry, which only adds
// candidates (every one is tested by distance) and keeps each chain in index order.
class CellTable {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  CellTable() : slots_(1024), mask_(slots_.size() - 1), present_(slots_.size()) {}
  /// The first vertex of the cell, or kNone.
  std::uint32_t first(std::int32_t x, std::int32_t y, std::int32_t z) const {
    const std::uint64_t h = hash(x, y, z);
    if (!present_.maybe(h)) return kNone;
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.head == kNone) return kNone;
      if (s.x == x && s.y == y && s.z == z) return s.head;
    }
  }
  /// Sizes the empty table for n cells, so that it never grows while they are added.
  void reserve(std::size_t n) {
    std::size_t size = slots_.size();
    while (size < 2 * n) size *= 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    present_.reset(size);
  }
  /// Starts loading the slot of a cell that is to be added to.
  void prefetch(std::int32_t x, std::int32_t y, std::int32_t z) const {
    __builtin_prefetch(&slots_[hash(x, y, z) & mask_], 1);
  }
  /// Appends vertex v to its cell's chain; returns the vertex before it there, to be linked
  /// to v, or kNone.
  std::uint32_t add(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t v) {
    const std::uint64_t h = hash(x, y, z);
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.head == kNone) {
        s = {x, y, z, v, v};
        present_.set(h);
        if (++used_ * 2 > slots_.size()) grow();
        return kNone;
      }
      if (s.x == x && s.y == y && s.z == z) return std::exchange(s.tail, v);
    }
  }

 private:
  struct Slot {
    std::int32_t x = 0, y = 0, z = 0;
    std::uint32_t head = kNone, tail = kNone;
  };
  static std::uint64_t hash(std::int32_t x, std::int32_t y, std::int32_t z) {
    return mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 | static_cast<std::uint32_t>(y)) ^
               static_cast<std::uint64_t>(static_cast<std::uint32_t>(z)) * 0x9E3779B97F4A7C15ULL);
  }
  void grow() {
    doubleTable(slots_, mask_, present_, [](const Slot& s) { return s.head == kNone; },
                [](const Slot& s) { return hash(s.x, s.y, s.z); });
  }
  std::vector<Slot> slots_;
  std::size_t mask_;
  PresenceBits present_;
  std::size_t used_ = 0;
};

// Exact corner position -> the vertex it welded to. A position met again welds to the same
// vertex: outputs are only ever appended, so the first one in range stays the first.
class PositionTable {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  PositionTable() : slots_(1024), mask_(slots_.size() - 1), present_(slots_.size()) {}
  // A small direct-mapped cache in front of the table: the faces around a corner come close
  // together in a mesh's triangle list, so most repeats are found without a cache miss.
  std::uint32_t find(const Vec3& p) {
    const Key k = key(p);
    const std::uint64_t h = hash(k);
    Slot& r = recent_[h & (kRecent - 1)];
    if (r.vertex != kNone && r.k == k) return r.vertex;
    if (!present_.maybe(h)) {
      // An absent position is added next, after the search for its vertex: have its slot
      // loaded by then.
      __builtin_prefetch(&slots_[h & mask_], 1);
      return kNone;
    }
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.vertex == kNone) return kNone;
      if (s.k == k) return (r = s).vertex;
    }
  }
  void add(const Vec3& p, std::uint32_t vertex) {
    const Key k = key(p);
    const std::uint64_t h = hash(k);
    recent_[h & (kRecent - 1)] = {k, vertex};
    std::size_t i = h & mask_;
    while (slots_[i].vertex != kNone) i = (i + 1) & mask_;
    slots_[i] = {k, vertex};
    present_.set(h);
    if (++used_ * 2 > slots_.size()) grow();
  }

 private:
  struct Key {
    std::uint32_t x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct Slot {
    Key k{0, 0, 0};
    std::uint32_t vertex = kNone;
  };
  static Key key(const Vec3& p) {
    Key k;
    std::memcpy(&k.x, &p.x, 4);
    std::memcpy(&k.y, &p.y, 4);
    std::memcpy(&k.z, &p.z, 4);
    return k;
  }
  static std::uint64_t hash(const Key& k) {
    return mix((static_cast<std::uint64_t>(k.x) << 32 | k.y) ^ static_cast<std::uint64_t>(k.z) * 0x9E3779B97F4A7C15ULL);
  }
  void grow() {
    doubleTable(slots_, mask_, present_, [](const Slot& s) { return s.vertex == kNone; },
                [](const Slot& s) { return hash(s.k); });
  }
  static constexpr std::size_t kRecent = 1024;
  std::vector<Slot> slots_;
  std::vector<Slot> recent_ = std::vector<Slot>(kRecent);
  std::size_t mask_;
  PresenceBits present_;
  std::size_t used_ = 0;
};

float sqrDistance(const Vec3& a, const Vec3& b) {
  const Vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

std::shared_ptr<Mesh> RockBaker::MeshCleanup(const Mesh& mesh, float precision) {
  auto out = std::make_shared<Mesh>();
  std::vector<Vec3>& vertices = out->positions;
  std::vector<Color>& colors = out->colors;
  const float range = precision * precision;
  // Cells are a little over four times the precision: the points within `precision` of a
  // corner then lie in its own cell or, along an axis where it is that near a face, in the
  // one neighbour beyond it, so at most 8 cells hold every candidate and on average 3.4 (one
  // in two corners needs no neighbour along a given axis); bigger cells would hold more
  // vertices to test. "A little over" keeps float rounding from reaching past them.
  const bool weld = range > 0 && std::isfinite(range);
  const double cell = weld ? 4.004 * static_cast<double>(precision) : 1.0;
  const double reach = weld ? 1.001 * static_cast<double>(precision) : 0.0;
  const double perCell = 1.0 / cell;
  const size_t corners = mesh.indices.size();
  CellTable grid;
  std::vector<GridNode> nodes;
  PositionTable seen;
  // The kept triangles by their first corner, chained: a repeat has the same first corner,
  // and that vertex was just looked at, so the test stays in cache.
  constexpr std::uint32_t kNoTriangle = UINT32_MAX;
  std::vector<std::uint32_t> firstKept, nextKept;
  nextKept.reserve(corners / 3);
  auto append = [&](const Vec3& p, const Color& c) -> std::uint32_t {
    const auto index = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(p);
    colors.push_back(c);
    firstKept.push_back(kNoTriangle);
    if (weld) nodes.push_back({p, CellTable::kNone});
    return index;
  };
  // The first earlier vertex in range of a finite position met for the first time, or a new
  // vertex in the grid.
  auto search = [&](const Vec3& p, const Color& c) -> std::uint32_t {
    std::int32_t home[3], lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
      const double v = static_cast<double>(p[k]) * perCell;
      const double f = std::floor(v);
      home[k] = static_cast<std::int32_t>(std::clamp(f, -2147483647.0, 2147483646.0));
      const double offset = (v - f) * cell;
      lo[k] = home[k] - (offset < reach ? 1 : 0);
      hi[k] = home[k] + (offset > cell - reach ? 1 : 0);
    }
    grid.prefetch(home[0], home[1], home[2]);
    std::uint32_t best = CellTable::kNone;
    for (std::int32_t x = lo[0]; x <= hi[0]; ++x)
      for (std::int32_t y = lo[1]; y <= hi[1]; ++y)
        for (std::int32_t z = lo[2]; z <= hi[2]; ++z)
          for (std::uint32_t i = grid.first(x, y, z); i != CellTable::kNone && i < best; i = nodes[i].next)
            if (sqrDistance(nodes[i].p, p) < range) {
              best = i;
              break;
            }
    if (best != CellTable::kNone) return best;
    const std::uint32_t index = append(p, c);
    const std::uint32_t before = grid.add(home[0], home[1], home[2], index);
    if (before != CellTable::kNone) nodes[before].next = index;
    return index;
  };
  // Three passes, each a tight loop. First every corner's position is numbered in order of
  // first appearance, as an exact remap does: a position met again welds where it did the
  // first time (outputs are only appended, so the first one in range stays the first).
  // Then the distinct positions are welded in that order, which is the order the definition
  // meets them in, and last the triangles are built and filtered. A corner with a NaN or
  // infinite coordinate is out of range of every vertex (its distance is NaN or infinite)
  // and no position is in range of it, so it is numbered on its own and stays out of both
  // tables.
  auto finite = [](const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
  const size_t whole = corners - corners % 3;
  std::vector<std::uint32_t> positionOf(whole), firstCorner;
  for (size_t c = 0; c < whole; ++c) {
    const Vec3& p = mesh.positions[mesh.indices[c]];
    std::uint32_t u = PositionTable::kNone;
    if (weld && finite(p)) u = seen.find(p);
    if (u == PositionTable::kNone) {
      u = static_cast<std::uint32_t>(firstCorner.size());
      firstCorner.push_back(static_cast<std::uint32_t>(c));
      if (weld && finite(p)) seen.add(p, u);
    }
    positionOf[c] = u;
  }
  // There are at most as many vertices, and grid cells, as distinct positions.
  vertices.reserve(firstCorner.size());
  colors.reserve(firstCorner.size());
  firstKept.reserve(firstCorner.size());
  if (weld) {
    nodes.reserve(firstCorner.size());
    grid.reserve(firstCorner.size());
  }
  const bool hasColors = mesh.colors.size() >= mesh.positions.size();
  std::vector<std::uint32_t> vertexOf(firstCorner.size());
  for (size_t u = 0; u < firstCorner.size(); ++u) {
    const std::uint32_t v = mesh.indices[firstCorner[u]];
    const Vec3& p = mesh.positions[v];
    const Color c = hasColors ? mesh.colors[v] : Color();
    vertexOf[u] = weld && finite(p) ? search(p, c) : append(p, c);
  }
  std::vector<std::uint32_t>& kept = out->indices;
  kept.reserve(whole);
  for (size_t t = 0; t < whole; t += 3) {
    const std::uint32_t i[3] = {vertexOf[positionOf[t]], vertexOf[positionOf[t + 1]], vertexOf[positionOf[t + 2]]};
    if (sqrDistance(vertices[i[0]], vertices[i[1]]) < kSamePointSqr ||
        sqrDistance(vertices[i[1]], vertices[i[2]]) < kSamePointSqr ||
        sqrDistance(vertices[i[2]], vertices[i[0]]) < kSamePointSqr)
      continue;
    bool repeat = false;
    for (std::uint32_t k = firstKept[i[0]]; k != kNoTriangle && !repeat; k = nextKept[k])
      repeat = kept[3 * k + 1] == i[1] && kept[3 * k + 2] == i[2];
    if (repeat) continue;
    const auto triangle = static_cast<std::uint32_t>(kept.size() / 3);
    nextKept.push_back(firstKept[i[0]]);
    firstKept[i[0]] = triangle;
    kept.push_back(i[0]);
    kept.push_back(i[1]);
    kept.push_back(i[2]);
  }
  if (!hasColors) colors.clear();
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

bool RockBaker::SaveMesh(const engine::gfx::MeshFilter& meshFilter, const std::string& path, std::string& error) {
  if (!meshFilter.mesh) return error = path + ": the mesh holder has no mesh to store", false;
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
    prim.attributes["NORMAL"] = appendAccessor(model, appendView(model, normals, TINYGLTF_TARGET_ARRAY_BUFFER),
                                               TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, normals.size());
  if (colors.size() == positions.size() && !colors.empty())
    prim.attributes["COLOR_0"] = appendAccessor(model, appendView(model, colors, TINYGLTF_TARGET_ARRAY_BUFFER),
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
  if (!writer.WriteGltfSceneToStream(&model, glb, false, true)) return error = path + ": cannot encode the mesh", false;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return error = path + ": cannot be written (" + std::strerror(errno) + ")", false;
  const std::string bytes = glb.str();
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) return error = path + ": cannot be written (" + std::strerror(errno) + ")", false;
  return true;
}

}  // namespace game
