/*
 * Turns the active scene into a draw list in one pass per frame. The collect functions find or
 * create a batch for each mesh and material state and queue instances against its index; build()
 * then knows the batch sizes, packs the instances into one array, and splits and sorts the
 * batches. Mesh bounds, merged static meshes and line meshes outlive the frame and carry the
 * number of the frame that last used them, while material states, batches and queued instances
 * start afresh. The camera's view and frustum must be set before collecting, and stale cache
 * entries are swept after it.
 */
#include "engine/gfx/FrameBuilder.h"

#include <algorithm>
#include <chrono>
#include <glm/gtc/matrix_transform.hpp>
#include <unordered_map>

#include "engine/core/Mesh.h"
#include "engine/core/MeshFilter.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/gfx/ActiveSet.h"
#include "engine/gfx/AssetFiles.h"
#include "engine/gfx/BlobShadow.h"
#include "engine/gfx/LineRenderer.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/Primitives.h"
#include "engine/gfx/Texture.h"

namespace engine::gfx {
namespace {

// Cached entries not seen for this many frames are dropped.
constexpr std::uint64_t kForgetAfterFrames = 300;

struct Sphere {
  Vec3 center{0};
  float radius = 0;
};

// The six planes of the view volume in world space, with normals pointing inwards. Each comes from
// a clip condition such as -w <= x, which is row 3 plus row 0 of projection x view; glm stores
// columns, hence the row helper.
struct Frustum {
  Vec4 planes[6];
  void set(const Mat4& m) {
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    // Dividing by the normal's length makes the plane distance a world length, which visible() can
    // compare with a radius.
    for (int i = 0; i < 6; ++i) planes[i] = p[i] / glm::length(Vec3(p[i]));
  }
  // Rejects a sphere only when it lies wholly behind one plane. One near a corner may pass
  // although it is outside, which costs a draw but loses nothing visible.
  bool visible(const Sphere& s) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), s.center) + p.w < -s.radius) return false;
    return true;
  }
};

// The length of the longest axis column, used to grow a local bounding radius: scale (1, 3, 2)
// turns a radius of 0.5 into 1.5. The root is taken once, after comparing squares.
float maxScale(const Mat4& m) {
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

struct BatchKey {
  const Mesh* mesh;
  int state;
  bool operator==(const BatchKey& o) const { return mesh == o.mesh && state == o.state; }
};
struct BatchKeyHash {
  size_t operator()(const BatchKey& k) const {
    return std::hash<const void*>{}(k.mesh) ^ (static_cast<size_t>(k.state) * 0x9e3779b97f4a7c15ull);
  }
};

// An instance waiting for its place in the frame's array, which is unknown until every batch's
// size is. It names its batch by index because the batch vector may reallocate while collecting.
struct Pending {
  int batch;
  float depth;
  InstanceData data;
  float bottom, top;  // the instance's lowest and highest world height (by its bounds)
};

// The same matrix as Transform::localToWorld, built without the two full products of
// translate x rotate x scale per level (the bulk of a frame's preparation).
Mat4 worldMatrix(const Transform& t) {
  Mat4 m = glm::mat4_cast(t.localRotation());
  const Vec3 s = t.localScale();
  // Scaling the columns equals rotate x scale, and writing column 3 adds the translation, so the
  // only full matrix product left is the one with the parent.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(t.localPosition(), 1);
  return t.parent() ? worldMatrix(*t.parent()) * m : m;
}

// A hash of everything that places a transform in the world: its own and its ancestors'
// change counters and the chain of parents.
std::uint64_t placementSignature(const Transform& t) {
  std::uint64_t h = 1469598103934665603ull;
  for (const Transform* p = &t; p; p = p->parent()) {
    h = (h ^ p->changeCount()) * 1099511628211ull;
    // The address makes a change of parent show even when the counters happen to match;
    // multiplying after each step makes the order of the chain count.
    h = (h ^ reinterpret_cast<std::uintptr_t>(p)) * 1099511628211ull;
  }
  return h;
}

}  // namespace

struct FrameBuilder::Impl {
  // Local-space bounds of a mesh, kept by mesh uid and recomputed when its version changes. The
  // sphere serves culling, the box the tighter height range.
  struct MeshBounds {
    std::uint64_t version = 0;
    Sphere sphere;
    Vec3 center{0}, half{0};  // the box
    std::uint64_t seen = 0;
  };
  // The static renderers of one material, merged into one world-space mesh. The mesh is kept while
  // `signature` matches; `members` is refilled on each collection.
  struct StaticGroup {
    std::uint64_t signature = 0;
    std::shared_ptr<Mesh> mesh;
    Sphere sphere;
    float bottom = 0, top = 0;
    std::uint64_t seen = 0;
    std::vector<MeshRenderer*> members;
    const Material* material = nullptr;
  };
  struct LineMesh {
    std::unique_ptr<Mesh> mesh;
    std::uint64_t seen = 0;
  };

  // Raised at the start of each build; the `seen` stamps in the caches are compared with it.
  std::uint64_t frame = 0;
  std::unordered_map<std::uint64_t, MeshBounds> bounds;
  std::unordered_map<std::uint64_t, StaticGroup> statics;  // by material uid
  std::unordered_map<const LineRenderer*, LineMesh> lines;

  // Per frame.
  std::unordered_map<const Material*, int> stateOfMaterial;
  // Maps a state hash to candidate ids, several when hashes collide. An id is an index into
  // stateMaterials, which holds the first material met with that state.
  std::unordered_multimap<std::uint64_t, int> statesByHash;
  std::vector<const Material*> stateMaterials;
  std::unordered_map<BatchKey, int, BatchKeyHash> batchOf;
  std::vector<DrawBatch> batches;
  std::vector<Pending> pending;
  Frustum frustum;
  Mat4 view{1};

  std::shared_ptr<Mesh> quad = makePrimitive("quad");
  std::shared_ptr<Mesh> cube = makePrimitive("cube");
  std::shared_ptr<Material> defaultMaterial = std::make_shared<Material>(ShaderKind::Standard);
  std::shared_ptr<Material> defaultLine = std::make_shared<Material>(ShaderKind::Unlit);
  std::shared_ptr<Material> defaultParticle;
  std::shared_ptr<Material> defaultParticleCube = std::make_shared<Material>(ShaderKind::Transparent);
  std::shared_ptr<Material> blobMaterial;

  Impl() {
    std::string error;
    std::shared_ptr<Texture> blob = makeBuiltinTexture("blob", 64, 64, 1, 1, error);
    defaultParticle = std::make_shared<Material>(ShaderKind::Particle);
    defaultParticle->setTexture("_MainTex", blob);
    blobMaterial = std::make_shared<Material>(ShaderKind::Particle);
    blobMaterial->setTexture("_MainTex", blob);
  }

  // Gives materials with equal state one small id for this frame. The lookup by pointer answers
  // repeats; a new material is compared in full with those sharing its hash, since equal hashes
  // alone do not prove equal state. If B matches A and C does not, A, B and C get 0, 0 and 1.
  int stateOf(const Material* m) {
    auto it = stateOfMaterial.find(m);
    if (it != stateOfMaterial.end()) return it->second;
    const std::uint64_t h = m->stateHash();
    int id = -1;
    auto range = statesByHash.equal_range(h);
    for (auto i = range.first; i != range.second; ++i)
      if (stateMaterials[static_cast<size_t>(i->second)]->sameStateAs(*m)) {
        id = i->second;
        break;
      }
    if (id < 0) {
      id = static_cast<int>(stateMaterials.size());
      stateMaterials.push_back(m);
      statesByHash.emplace(h, id);
    }
    stateOfMaterial.emplace(m, id);
    return id;
  }

  // Returns the index of the batch for this mesh and state, creating it on first use. The call
  // that creates it also sets its material and flags; later materials of the same state add only
  // their colour, through their instances. Blended batches draw both faces whatever `cull` says.
  int batchFor(const Mesh* mesh, const Material* m, bool cull, bool dynamic) {
    const BatchKey key{mesh, stateOf(m)};
    auto it = batchOf.find(key);
    if (it != batchOf.end()) return it->second;
    DrawBatch b;
    b.mesh = mesh;
    b.material = m;
    b.shader = m->shader();
    b.cullBackFaces = cull && !isBlended(m->shader());
    b.dynamicMesh = dynamic;
    batches.push_back(b);
    const int index = static_cast<int>(batches.size() - 1);
    batchOf.emplace(key, index);
    return index;
  }

  // The third row of the view matrix applied to the point: its distance along the camera's forward
  // axis, without the cost of a full product.
  float viewDepth(const Vec3& world) const {
    return view[0][2] * world.x + view[1][2] * world.y + view[2][2] * world.z + view[3][2];
  }

  void add(int batch, const Mat4& model, const Color& color, float bottom, float top) {
    pending.push_back({batch, viewDepth(Vec3(model[3])), {model, color.vec()}, bottom, top});
  }
  // Takes the height range from a world sphere, which holds for any rotation: centre y 2 with
  // radius 0.5 gives 1.5 to 2.5.
  void add(int batch, const Mat4& model, const Color& color, const Sphere& world) {
    add(batch, model, color, world.center.y - world.radius, world.center.y + world.radius);
  }

  MeshBounds& meshBounds(const Mesh& mesh) {
    MeshBounds& b = bounds[mesh.uid()];
    b.seen = frame;
    if (b.version != mesh.version()) {
      const Bounds box = mesh.bounds();
      b.sphere = {box.center(), glm::length(box.size()) * 0.5f};
      b.center = box.center();
      b.half = box.size() * 0.5f;
      b.version = mesh.version();
    }
    return b;
  }

  // Works in two steps: moving renderers are culled and queued one by one, static ones are only
  // sorted into groups by material, and the groups are then merged, culled and queued whole.
  void collectMeshRenderers(RenderStats& stats) {
    // Emptying the lists first drops the renderer pointers of the previous collection and lets an
    // empty list below mean that a group has not been met yet this time.
    for (StaticGroup* g : touchedGroups) g->members.clear();
    touchedGroups.clear();
    for (Renderer* r : ActiveSet<Renderer>::global().items()) {
      if (r->kind() != Renderer::Kind::Mesh) continue;
      auto* mr = static_cast<MeshRenderer*>(r);
      MeshFilter* f = mr->filter();
      if (!f || !f->mesh || f->mesh->indices.empty()) continue;
      std::shared_ptr<Material> shared = mr->sharedMaterial();
      const Material* m = shared ? shared.get() : defaultMaterial.get();
      if (mr->isStatic) {
        StaticGroup& g = statics[m->uid()];
        // Lists each group once, at its first member. The pointer holds while the loop adds more
        // groups, because unordered_map does not move its elements when it grows.
        if (g.members.empty()) touchedGroups.push_back(&g);
        g.members.push_back(mr);
        g.material = m;
        continue;
      }
      const Mat4 model = worldMatrix(mr->transform());
      const MeshBounds& local = meshBounds(*f->mesh);
      if (!frustum.visible(
              {Vec3(model * Vec4(local.sphere.center, 1)), local.sphere.radius * maxScale(model)})) {
        ++stats.culled;
        continue;
      }
      // The height range of the mesh's box as the model places it.
      const float y = (model * Vec4(local.center, 1)).y;
      // Half the height of the transformed box: each local half extent counts by how far its axis
      // points up or down. A box with halves (1, 2, 3) turned a quarter about Z reaches 1, so with
      // its centre at y = 5 it spans 4 to 6.
      const float reach = std::abs(model[0][1]) * local.half.x + std::abs(model[1][1]) * local.half.y +
                          std::abs(model[2][1]) * local.half.z;
      add(batchFor(f->mesh.get(), m, true, false), model, m->color(), y - reach, y + reach);
    }
    for (StaticGroup* g : touchedGroups) {
      g->seen = frame;
      // Folds in each member's mesh, mesh version and placement, in list order. Moving, adding,
      // removing or reordering members therefore forces a merge, while a new material colour does
      // not, as it travels with the instance.
      std::uint64_t sig = 1469598103934665603ull;
      for (MeshRenderer* mr : g->members) {
        const Mesh& mesh = *mr->filter()->mesh;
        for (std::uint64_t v : {mesh.uid(), mesh.version(), placementSignature(mr->transform())})
          sig = (sig ^ v) * 1099511628211ull;
      }
      if (sig != g->signature || !g->mesh) {
        std::vector<CombineInstance> parts;
        parts.reserve(g->members.size());
        for (MeshRenderer* mr : g->members)
          parts.push_back({mr->filter()->mesh.get(), mr->transform().localToWorld()});
        g->mesh = Mesh::combine(parts);
        const Bounds box = g->mesh->bounds();
        g->sphere = {box.center(), glm::length(box.size()) * 0.5f};
        g->bottom = box.min.y;
        g->top = box.max.y;
        g->signature = sig;
      }
      ++stats.staticBatches;
      // The group is tested as one sphere: a single member in view draws them all, and a miss adds
      // one to `culled`, not one per member.
      if (!frustum.visible(g->sphere)) {
        ++stats.culled;
        continue;
      }
      // The merged vertices are already in world space, so the model matrix is the identity.
      add(batchFor(g->mesh.get(), g->material, true, false), Mat4(1), g->material->color(), g->bottom,
          g->top);
    }
  }

  // Rebuilds a ribbon for each line of two or more points, without a frustum test. Each line owns
  // its mesh and so its batch; keeping the mesh between frames reuses its buffers.
  void collectLines(const Vec3& cameraPos) {
    for (Renderer* r : ActiveSet<Renderer>::global().items()) {
      if (r->kind() != Renderer::Kind::Line) continue;
      auto* lr = static_cast<LineRenderer*>(r);
      if (lr->positions.size() < 2) continue;
      LineMesh& cache = lines[lr];
      cache.seen = frame;
      if (!cache.mesh) cache.mesh = std::make_unique<Mesh>();
      buildRibbon(lr->worldPositions(), lr->width * 0.5f, cameraPos, *cache.mesh);
      std::shared_ptr<Material> shared = lr->sharedMaterial();
      const Material* m = shared ? shared.get() : defaultLine.get();
      const Bounds box = cache.mesh->bounds();
      add(batchFor(cache.mesh.get(), m, false, true), Mat4(1), m->color(), box.min.y, box.max.y);
    }
  }

  // Makes two vertices per point, set apart across the line and the view direction, and two
  // triangles per segment: 3 points give 6 vertices and 12 indices. Needs at least 2 points, as it
  // divides by n - 1 and reads the last one.
  static void buildRibbon(const std::vector<Vec3>& p, float halfWidth, const Vec3& cameraPos, Mesh& mesh) {
    const size_t n = p.size();
    mesh.positions.resize(n * 2);
    mesh.normals.resize(n * 2);
    mesh.uv0.resize(n * 2);
    mesh.colors.clear();
    mesh.uv1.clear();
    mesh.indices.clear();
    std::vector<float> along(n, 0);
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::length(p[i] - p[i - 1]);
    const float total = along[n - 1];
    Vec3 lastSide(1, 0, 0);
    for (size_t i = 0; i < n; ++i) {
      // Runs from the previous point to the next, so a joint takes the average direction; at the
      // ends the point itself stands in for the missing neighbour.
      const Vec3 tangent = p[std::min(i + 1, n - 1)] - p[i > 0 ? i - 1 : 0];
      Vec3 toCamera = cameraPos - p[i];
      if (glm::length(toCamera) < 1e-6f) toCamera = Vec3(0, 0, -1);
      Vec3 side = glm::cross(tangent, toCamera);
      const float len = glm::length(side);
      // The cross product vanishes where the line points at the camera or its points coincide.
      // Reusing the last side keeps the ribbon's width there and avoids dividing by zero.
      side = len > 1e-9f ? side / len : lastSide;
      lastSide = side;
      // Texture u follows length, not index: points at x = 0, 1 and 4 get 0, 0.25 and 1. A line of
      // no length falls back to even steps by index.
      const float u = total > 1e-9f ? along[i] / total : static_cast<float>(i) / static_cast<float>(n - 1);
      const Vec3 normal = glm::normalize(toCamera);
      mesh.positions[i * 2] = p[i] + side * halfWidth;
      mesh.positions[i * 2 + 1] = p[i] - side * halfWidth;
      mesh.normals[i * 2] = mesh.normals[i * 2 + 1] = normal;
      mesh.uv0[i * 2] = {u, 0};
      mesh.uv0[i * 2 + 1] = {u, 1};
    }
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
      const std::uint32_t a = i * 2, b = a + 1, c = a + 2, d = a + 3;
      mesh.indices.insert(mesh.indices.end(), {a, c, d, a, d, b});
    }
    mesh.markChanged();
  }

  // Queues one instance per particle, tinted by particle colour times material colour. Quads take
  // the camera's rotation so that they face it; cubes stay aligned to the world axes.
  void collectParticles(const glm::mat3& cameraRotation) {
    for (ParticleSystem* ps : ActiveSet<ParticleSystem>::global().items()) {
      // A batch must not be created without an instance to follow, since build() passes on every
      // batch it finds.
      if (ps->particles().empty()) continue;
      const bool cubes = ps->renderMode == ParticleRenderMode::Cube;
      const Material* m =
          ps->material ? ps->material.get() : (cubes ? defaultParticleCube.get() : defaultParticle.get());
      const int batch = batchFor(cubes ? cube.get() : quad.get(), m, true, false);
      const Mat4 toWorld = ps->simulationToWorld();
      const Mat4 facing = cubes ? Mat4(1) : Mat4(cameraRotation);
      const Vec4 tint = m->color().vec();
      for (const Particle& p : ps->particles()) {
        const Vec3 world = Vec3(toWorld * Vec4(p.position, 1));
        Mat4 model = glm::translate(Mat4(1), world) * facing;
        model = glm::scale(model, Vec3(p.size));
        // The factor is half the diagonal of a cube of side 1, so the height range covers a cube
        // at any turn; size 2 gives a radius of about 1.73.
        add(batch, model, Color::fromVec(ps->colorOf(p).vec() * tint), {world, p.size * 0.8660254f});
      }
    }
  }

  void collectBlobShadows() {
    const auto& shadows = ActiveSet<BlobShadow>::global().items();
    if (shadows.empty()) return;
    const int batch = batchFor(quad.get(), blobMaterial.get(), false, false);
    // The quad faces -Z; a quarter turn about X lays it flat, facing up.
    const Mat4 flat = glm::rotate(Mat4(1), 0.5f * math::kPi, Vec3(1, 0, 0));
    for (BlobShadow* s : shadows) {
      const Vec3 at = s->transform().position() + s->offset;
      // The quad is scaled by the diameter: radius 0.5 gives a scale of 1.
      const Mat4 model = glm::scale(glm::translate(Mat4(1), at) * flat, Vec3(s->radius * 2));
      add(batch, model, Color{0, 0, 0, std::clamp(s->opacity, 0.0f, 1.0f)}, at.y, at.y);
    }
  }

  // Sweeps the caches on every 60th frame. An entry last used in frame 100 outlives the sweep at
  // 360 and goes at 420, the first one past frame 400.
  void forgetStale() {
    if (frame % 60 != 0) return;
    auto stale = [&](std::uint64_t seen) { return seen + kForgetAfterFrames < frame; };
    for (auto it = bounds.begin(); it != bounds.end();)
      it = stale(it->second.seen) ? bounds.erase(it) : std::next(it);
    for (auto it = statics.begin(); it != statics.end();)
      it = stale(it->second.seen) ? statics.erase(it) : std::next(it);
    // Lines are keyed by address, which a later renderer could receive, so an entry goes at the
    // first sweep that finds it unused in the current frame.
    for (auto it = lines.begin(); it != lines.end();)
      it = it->second.seen != frame ? lines.erase(it) : std::next(it);
  }

  std::vector<StaticGroup*> touchedGroups;
};

namespace {

void chooseDepthPass(DrawList& out) {
  // Only water reads the camera's depth texture, and only where the water itself is drawn
  // (its fragments pass the depth test of the main pass). Seen from above the water's
  // highest point (its bounds raised by the wave's height), what lies behind a water
  // fragment lies below that point; an opaque batch wholly above it never shows in the
  // texture where water reads it, so the depth pass leaves it out.
  bool water = false;
  float waterTop = -1e30f;
  for (const DrawBatch& b : out.blended)
    if (b.shader == ShaderKind::Water) {
      water = true;
      // A wave of 0.2 on water with its top at 1 gives 1.2. From a camera at y = 5, a batch with
      // its bottom at 1.5 is then left out and one at 0.9 kept; from y = 1 all are kept.
      waterTop = std::max(waterTop, b.top + std::abs(b.material->getFloat("_WaveHeight", 0.05f)));
    }
  if (!water) return;
  out.depthPass = true;
  const bool fromAbove = out.cameraPosition.y > waterTop;
  for (DrawBatch& b : out.opaque) {
    b.inDepthPass = !fromAbove || b.bottom < waterTop;
    if (b.inDepthPass) ++out.stats.depthPassDraws;
  }
}

}  // namespace

FrameBuilder::FrameBuilder() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares it.
FrameBuilder::~FrameBuilder() = default;

void FrameBuilder::build(int width, int height, DrawList& out) {
  const auto start = std::chrono::steady_clock::now();
  Impl& s = *impl_;
  ++s.frame;
  out.clear();
  // At least one pixel each way, so the aspect ratio below has no zero in it.
  out.width = std::max(1, width);
  out.height = std::max(1, height);
  RenderStats& stats = out.stats;

  Runtime& engine = Runtime::current();
  const SceneSettings& settings = engine.activeScene().settings;
  out.lightDirection = glm::normalize(math::euler(settings.lighting.direction) * math::forward());
  out.lightColor = settings.lighting.color;
  out.ambient = settings.lighting.ambient;
  out.fog = settings.fog.enabled;
  out.fogColor = settings.fog.color;
  out.fogDensity = settings.fog.density;
  out.time = static_cast<float>(engine.time().time());

  Camera* camera = Camera::rendering();
  if (camera) {
    out.hasCamera = true;
    out.view = camera->viewMatrix();
    out.projection = camera->projectionMatrix(static_cast<float>(out.width) / static_cast<float>(out.height));
    out.cameraPosition = camera->transform().position();
    out.background = camera->backgroundColor;
    out.nearClip = camera->nearClip;
    out.farClip = camera->farClip;
    out.depthMode = camera->depthTextureMode;

    s.view = out.view;
    s.frustum.set(out.projection * out.view);
    // State ids and batch indices are valid for one frame only, so these tables must be cleared
    // together.
    s.stateOfMaterial.clear();
    s.statesByHash.clear();
    s.stateMaterials.clear();
    s.batchOf.clear();
    s.batches.clear();
    s.pending.clear();

    s.collectMeshRenderers(stats);
    s.collectLines(out.cameraPosition);
    // The view's upper 3x3 is a pure rotation, as viewMatrix() leaves scale out, so its transpose
    // is its inverse: the camera's own rotation.
    s.collectParticles(glm::mat3(glm::transpose(glm::mat3(out.view))));
    s.collectBlobShadows();

    // Lay the instances out batch by batch (a counting sort keeps submission order).
    std::vector<std::uint32_t> counts(s.batches.size(), 0);
    for (const Pending& p : s.pending) ++counts[static_cast<size_t>(p.batch)];
    std::uint32_t offset = 0;
    for (size_t i = 0; i < s.batches.size(); ++i) {
      // Each batch starts where the one before ends: sizes 3, 1 and 2 give starts 0, 3 and 4.
      // instanceCount restarts at 0 because the next loop uses it as the write position.
      s.batches[i].firstInstance = offset;
      s.batches[i].instanceCount = 0;
      s.batches[i].depth = -1e30f;
      s.batches[i].bottom = 1e30f;
      s.batches[i].top = -1e30f;
      offset += counts[i];
    }
    out.instances.resize(s.pending.size());
    std::vector<float> depths(s.pending.size());
    for (const Pending& p : s.pending) {
      DrawBatch& b = s.batches[static_cast<size_t>(p.batch)];
      const std::uint32_t at = b.firstInstance + b.instanceCount++;
      out.instances[at] = p.data;
      depths[at] = p.depth;
      b.depth = std::max(b.depth, p.depth);
      b.bottom = std::min(b.bottom, p.bottom);
      b.top = std::max(b.top, p.top);
    }
    for (DrawBatch& b : s.batches) {
      if (isBlended(b.shader) && b.instanceCount > 1) {
        // Far to near inside the batch, so overlapping blended instances compose right.
        std::vector<std::uint32_t> order(b.instanceCount);
        for (std::uint32_t i = 0; i < b.instanceCount; ++i) order[i] = i;
        // Sorts indices rather than the instances, which are then copied once into order. Equal
        // depths keep their submission order.
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
          return depths[b.firstInstance + x] > depths[b.firstInstance + y];
        });
        std::vector<InstanceData> sorted(b.instanceCount);
        for (std::uint32_t i = 0; i < b.instanceCount; ++i)
          sorted[i] = out.instances[b.firstInstance + order[i]];
        std::copy(sorted.begin(), sorted.end(), out.instances.begin() + b.firstInstance);
      }
      (isBlended(b.shader) ? out.blended : out.opaque).push_back(b);
      stats.triangles += static_cast<long long>(b.mesh->triangleCount()) * b.instanceCount;
    }
    // Grouping by shader saves program switches; being stable, the sort leaves batches of one
    // shader in the order they were collected.
    std::stable_sort(out.opaque.begin(), out.opaque.end(),
                     [](const DrawBatch& a, const DrawBatch& b) { return a.shader < b.shader; });
    std::stable_sort(out.blended.begin(), out.blended.end(),
                     [](const DrawBatch& a, const DrawBatch& b) { return a.depth > b.depth; });
    // Comes after the split into lists, since it reads the final height ranges of the blended
    // batches and marks the opaque ones.
    if (out.depthMode != DepthTextureMode::None) chooseDepthPass(out);
    stats.batches = static_cast<int>(s.batches.size());
    stats.drawCalls = stats.batches;
    stats.instances = static_cast<int>(out.instances.size());
  }
  // Also runs without a camera. It must follow collecting: before it, no line would carry this
  // frame's number and a sweep would drop every line mesh.
  s.forgetStale();
  stats.prepareMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Empties the lists but keeps their capacity. The camera fields are not reset, so after a build
// without a camera they still hold older values; check hasCamera before using them.
void DrawList::clear() {
  hasCamera = false;
  depthPass = false;
  instances.clear();
  opaque.clear();
  blended.clear();
  stats = {};
}

}  // namespace engine::gfx
