/*
 * Turns a layout mode into points in the spawner's plane, binds a child copy to each and moves the
 * copies onto the surfaces below. The records in positioningParams are the state the steps share:
 * the layout fills in the points, binding adds the instance, scale and angle, and UpdateData reads
 * them to place. UpdateData reconciles records and children before it places, so it can also run
 * alone after either has been edited. The value traits at the end read and write one record as a
 * keyed map.
 */
#include "src/tools/ScatterSpawner.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <unordered_set>

#include "engine/core/Editor.h"
#include "engine/core/Gizmos.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "src/util/EnumExtend.h"
#include "src/util/ListExtend.h"
#include "src/util/SceneUtil.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

ORE_DEFINE_COMPONENT(ScatterSpawner)

void ScatterSpawner::describe(engine::TypeBuilder<ScatterSpawner>& t) {
  t.field("gizmoColor", &ScatterSpawner::gizmoColor).tooltip("Colour of the area drawing in the editor view");
  t.field("ignoreMask", &ScatterSpawner::ignoreMask)
      .heading("Surface Interaction")
      .tooltip("Layers the placement ray passes through");
  t.field("avoidMask", &ScatterSpawner::avoidMask).tooltip("Layers on which no instance may stand");
  t.field("triggerMask", &ScatterSpawner::triggerMask)
      .tooltip("Layers whose trigger colliders count as a surface (others are looked through)");
  t.field("offset", &ScatterSpawner::offset).tooltip("Lift of every instance above its hit point");
  t.field("followNormalsOrientation", &ScatterSpawner::followNormalsOrientation)
      .tooltip("Align instances (and the lift) with the surface normal instead of world up");
  t.field("density", &ScatterSpawner::density)
      .limit(0, 100000)
      .heading("Generation Settings")
      .tooltip("Number of points (an upper bound for EqualSpread)")
      .formerly("population");
  t.field("seed", &ScatterSpawner::seed)
      .tooltip("Seed of the layout (0: go on from the running random generator)");
  t.field("dimensions", &ScatterSpawner::dimensions)
      .tooltip("Size of the area: x along right, y along forward");
  t.field("scaleVariation", &ScatterSpawner::scaleVariation)
      .tooltip("Range (min, max) of the random uniform scale");
  t.field("rotationVariation", &ScatterSpawner::rotationVariation)
      .tooltip("Range (min, max) of the random turn, degrees");
  t.field("scatterMode", &ScatterSpawner::scatterMode).hidden().tooltip("Layout of the points");
  t.field("fixedGridScale", &ScatterSpawner::fixedGridScale).hidden().tooltip("Cell size of FixedGrid");
  t.field("positioningParams", &ScatterSpawner::positioningParams).hidden();
  t.field("prefabs", &ScatterSpawner::prefabs)
      .hidden()
      .tooltip("Templates to copy; missing entries are skipped");
  t.readOnly("layoutProblem", &ScatterSpawner::layoutProblem).warning();
  t.op("Generate", &ScatterSpawner::Generate);
  t.op("MassInstantiateNew", &ScatterSpawner::MassInstantiateNew);
  t.op("Clear", &ScatterSpawner::Clear);
  t.op("UpdateData", &ScatterSpawner::UpdateData);
}

void ScatterSpawner::Generate() {
  // Seeding has to come before the points, scales and angles are drawn. A negative seed wraps, so
  // -1 becomes 4294967295.
  if (seed != 0) engine::Random::seed(static_cast<std::uint32_t>(seed));
  GeneratePositionings();
  UpdateData();
}

void ScatterSpawner::MassInstantiateNew() {
  // A spawner with seed 0 draws on from wherever the one before it left the generator, so its
  // layout depends on the order of this walk.
  for (ScatterSpawner* s : engine().findAllActive<ScatterSpawner>()) s->Generate();
}

// Objects already being destroyed can still be in the child list, so they are filtered out;
// otherwise the reconciling that follows a Clear in the same Generate would count them. The result
// is a separate list, which callers can walk while they destroy children.
std::vector<engine::Object*> ScatterSpawner::liveChildren() const {
  std::vector<engine::Object*> out;
  for (engine::Transform* c : transform().children())
    if (!c->object().isDestroying()) out.push_back(&c->object());
  return out;
}

void ScatterSpawner::Clear() {
  for (engine::Object* child : liveChildren()) {
    // Destruction completes at the end of the frame; switched off now, the old copies
    // neither stand in the way of the next placement's rays nor count as children.
    child->setActive(false);
    SceneUtil::SmartDestroy(child);
  }
  positioningParams.clear();
}

void ScatterSpawner::GeneratePositionings() {
  Clear();
  // All points are drawn before the first scale or angle. Mixing the two steps would change the
  // layout that a seed gives.
  GenerateRaycastPositionings();
  // A failure means that no usable template was found, and later records would choose from the
  // same list, so the loop ends.
  for (PositioningParams& p : positioningParams)
    if (!CreateAndBindInstance(p)) break;
}

Vec2 ScatterSpawner::GenerateRandomRaycastPositioning() const {
  const Vec3 s = transform().localScale();
  // The area's y lies along the spawner's local Z, hence s.z. Dimensions (2, 2) with local scale
  // (3, 1, 1) give x from -3 to 3 and y from -1 to 1.
  const float hx = dimensions.x * s.x / 2, hy = dimensions.y * s.z / 2;
  const float x = engine::Random::range(-hx, hx);
  const float y = engine::Random::range(-hy, hy);
  return {x, y};
}

std::string ScatterSpawner::layoutProblem() const {
  if (scatterMode == ScatterMode::FixedGrid) {
    // The negated comparison also catches NaN, which a test for <= 0 would let through.
    if (!(dimensions.x > 0) || !(dimensions.y > 0))
      return "FixedGrid lays out no points: both dimensions must be above 0";
    if (!(fixedGridScale > 0)) return "FixedGrid lays out no points: the cell size must be above 0";
  }
  return {};
}

void ScatterSpawner::GenerateRaycastPositionings() {
  positioningParams.clear();
  const float dx = dimensions.x, dy = dimensions.y;
  auto add = [this](Vec2 point) {
    PositioningParams p;
    p.point = point;
    positioningParams.push_back(p);
  };
  switch (scatterMode) {
    case ScatterMode::Random:
      // A density of 0 or less adds no points.
      for (std::int32_t i = 0; i < density; ++i) add(GenerateRandomRaycastPositioning());
      break;
    case ScatterMode::EqualSpread: {
      // Picks the column count that makes the cells nearly square, then fits whole rows. Density
      // 10 over 4 by 2 gives sqrt(20), so 4 columns and 10 / 4 = 2 rows: 8 points, with x from
      // -1.5 to 1.5 and y at -0.5 and 0.5.
      const double columns = std::floor(std::sqrt(static_cast<double>(dx) * density / dy));
      // A zero dy gives infinity or NaN and a negative ratio gives NaN; both have to stop here,
      // before the cast to an integer.
      if (!std::isfinite(columns) || columns < 1) break;
      const std::int64_t c = static_cast<std::int64_t>(columns);
      const std::int64_t r = density / c;
      // A long thin area can ask for more columns than there are points: density 4 over 10 by 1
      // gives 6 columns and no rows, so nothing is laid out.
      if (r < 1) break;
      const float wx = dx / static_cast<float>(c), wy = dy / static_cast<float>(r);
      for (std::int64_t i = 0; i < c; ++i)
        for (std::int64_t j = 0; j < r; ++j)
          add({wx * static_cast<float>(i) - (dx / 2 - wx / 2),
               wy * static_cast<float>(j) - (dy / 2 - wy / 2)});
      break;
    }
    case ScatterMode::FixedGrid: {
      // Without positive dimensions and cell size the grid has no cells (layoutProblem).
      if (!layoutProblem().empty()) break;
      const float g = fixedGridScale;
      // One layer is a full pass over the grid, and later passes put points on the same cells
      // again. With dimensions 4 by 2, cell size 1 and density 20, there are 2.5 layers: three
      // passes add 8, 8 and 4 points. The cell size sets the spacing, not the number of points.
      const double layers = static_cast<double>(density) / (static_cast<double>(dx) * dy);
      if (!(layers > 0)) break;
      std::int64_t n = 0;
      // Layers past the one that reached `density` add nothing: stop there rather than
      // walking empty layers (a tiny area gives a huge layer count).
      for (std::int64_t k = 0; k < layers && n < density; ++k)
        for (std::int64_t z = 0; z < dy; ++z) {
          // Declared outside the loop because the row's full length is added to n afterwards. n
          // therefore counts cells walked, not points added, and can end above density.
          std::int64_t x = 0;
          for (; x < dx; ++x)
            if (n + x < density)
              add({static_cast<float>(x) * g - dx / 2 + g / 2, static_cast<float>(z) * g - dy / 2 + g / 2});
          n += x;
        }
      break;
    }
  }
}

bool ScatterSpawner::CreateAndBindInstance(PositioningParams& params) {
  // chosen points into this local list, so the list has to outlive the copying below.
  std::vector<engine::Prefab> candidates;
  for (const engine::Prefab& p : prefabs)
    if (p.valid()) candidates.push_back(p);
  if (candidates.empty()) return false;
  const engine::Prefab* chosen = ListExtend::SelectRandom(candidates);
  if (!chosen || !chosen->valid()) return false;
  engine::Object* copy = &SceneUtil::CreateCopy(engine().activeScene(), *chosen);
  copy->setEditorLocked(true);
  engine::markTemplateCopy(*copy, *chosen);
  copy->transform().setParent(&transform(), true);
  params.gameObjectBinding = copy;
  // Scale and angle are only stored here; UpdateData applies them, so placing again keeps the same
  // look.
  params.scale = engine::Random::range(scaleVariation.x, scaleVariation.y);
  params.rotationAngle = engine::Random::range(rotationVariation.x, rotationVariation.y);
  return true;
}

void ScatterSpawner::ValidatePositioningInstances() {
  const std::vector<engine::Object*> children = liveChildren();
  // Bindings are compared by address against the live children, so an object that is no longer a
  // child counts as unbound.
  const std::unordered_set<engine::Object*> childSet(children.begin(), children.end());
  const auto isChild = [&childSet](engine::Object* o) { return o && childSet.count(o) > 0; };
  bool allBound = true;
  for (const PositioningParams& p : positioningParams)
    allBound = allBound && isChild(p.gameObjectBinding.get());
  // With equal counts and every record bound to a live child, nothing is created, rebound or
  // destroyed.
  if (children.size() == positioningParams.size() && allBound) return;
  // Every child a record keeps is taken out of the spare list before any record is given a
  // spare one. Taken record by record, a record early in the list could be handed a child
  // that a later record is bound to (two records on one instance, and a child destroyed
  // that no record had).
  std::unordered_set<engine::Object*> bound;
  // An unbound record adds a null here, which matches no child.
  for (const PositioningParams& p : positioningParams) bound.insert(p.gameObjectBinding.get());
  std::deque<engine::Object*> spare;
  for (engine::Object* c : children)
    if (!bound.count(c)) spare.push_back(c);
  // With records bound to c1, nothing and c3, and children c1 to c4, the second record takes c2
  // and c4 is destroyed below.
  for (PositioningParams& p : positioningParams) {
    if (isChild(p.gameObjectBinding.get())) continue;
    if (spare.empty()) {
      // A new copy draws a new scale and angle, while a spare child takes over those stored in the
      // record. A break here leaves no spares for the last loop, since this branch runs only when
      // the list is empty.
      if (!CreateAndBindInstance(p)) break;
    } else {
      p.gameObjectBinding = spare.front();
      spare.pop_front();
    }
  }
  for (engine::Object* o : spare) {
    o->setActive(false);
    SceneUtil::SmartDestroy(o);
  }
}

void ScatterSpawner::UpdateData() {
  ValidatePositioningInstances();
  // Done as a pass of its own before any ray: switching each instance off at its own turn would
  // let a ray hit one that comes later in the list.
  for (PositioningParams& p : positioningParams)
    if (engine::Object* o = p.gameObjectBinding.get()) o->setActive(false);
  engine::PhysicsWorld* world = engine().service<engine::PhysicsWorld>();
  std::vector<engine::Object*> placed;
  const Vec3 origin = transform().position();
  // Unit axes make a point's offset count in world units.
  const Vec3 right = glm::normalize(transform().right()), forward = glm::normalize(transform().forward());
  const engine::LayerMask castMask{~ignoreMask.bits};
  for (PositioningParams& p : positioningParams) {
    engine::Object* o = p.gameObjectBinding.get();
    // Without a physics world nothing can be placed, and the instances stay switched off.
    if (!o || !world) continue;
    engine::RaycastHit hit;
    // The start point follows the spawner's rotation, but the ray goes down in world space even
    // when the spawner is tilted. It starts in the spawner's plane, so ground above that plane is
    // not reached.
    const Vec3 from = origin + right * p.point.x + forward * p.point.y;
    const float far = std::numeric_limits<float>::infinity();
    bool found = world->raycast(from, {0, -1, 0}, hit, far, castMask, engine::QueryTriggers::Ignore);
    // Triggers on the layers that ask for it are surfaces too: the nearer hit wins.
    engine::RaycastHit onTrigger;
    // Built from castMask, so a layer in both ignoreMask and triggerMask is still ignored. An
    // empty result skips the second ray. A trigger at distance 3 beats a solid at 5, and at equal
    // distance the solid stays.
    const engine::LayerMask triggerLayers{castMask.bits & triggerMask.bits};
    if (triggerLayers.bits && world->raycast(from, {0, -1, 0}, onTrigger, far, triggerLayers) &&
        (!found || onTrigger.distance < hit.distance)) {
      hit = onTrigger;
      found = true;
    }
    if (!found) continue;
    const int layer = hit.collider->object().layer();
    // Only the chosen hit is tested: an avoided surface drops the point, and no search goes on to
    // the ground beneath it.
    if (EnumExtend::ContainsFlag(avoidMask, engine::LayerMask{1u << layer})) continue;
    const Vec3 up = followNormalsOrientation ? hit.normal : engine::math::up();
    engine::Transform& t = o->transform();
    t.setPosition(hit.point + offset * up);
    // The rotation is set outright before the turn is added, so repeated calls give the same pose
    // and do not add up angles. The turn uses the up axis after alignment and so spins the
    // instance about the surface normal when that is followed.
    t.setRotation(followNormalsOrientation ? engine::math::fromToRotation(engine::math::up(), hit.normal)
                                           : engine::Quat(1, 0, 0, 0));
    t.setLocalScale(Vec3(p.scale));
    t.rotateAround(t.position(), t.up(), p.rotationAngle);
    placed.push_back(o);
  }
  // Switched on only after the last ray, so no placed instance catches a ray meant for the ground.
  for (engine::Object* o : placed) o->setActive(true);
}

void ScatterSpawner::onDrawGizmos() {
  engine::Gizmos& g = engine::Gizmos::current();
  const engine::Transform& t = transform();
  // The object's own space without its scale, which the box size carries instead.
  g.matrix = glm::translate(engine::Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  const Vec3 s = t.localScale();
  // Dimensions pair with local scale as in GenerateRandomRaycastPositioning: y goes with Z.
  const Vec3 size(dimensions.x * s.x, 0.1f, dimensions.y * s.z);
  g.color = gizmoColor;
  g.drawWireCube(Vec3(0), size);
  g.color = engine::Color(gizmoColor.r, gizmoColor.g, gizmoColor.b, gizmoColor.a / 10);
  g.drawCube(Vec3(0), size);
}

}  // namespace game

namespace engine {

// These keys have to match the ones from() accepts, since it rejects any other.
Value ValueTraits<game::PositioningParams>::to(const game::PositioningParams& p) {
  Value::Map m;
  m.push_back({"point", ValueTraits<Vec2>::to(p.point)});
  m.push_back({"rotationAngle", ValueTraits<float>::to(p.rotationAngle)});
  m.push_back({"scale", ValueTraits<float>::to(p.scale)});
  m.push_back({"gameObjectBinding", ValueTraits<Ref<Object>>::to(p.gameObjectBinding)});
  return m;
}

bool ValueTraits<game::PositioningParams>::from(const Value& v, game::PositioningParams& out,
                                                ValueContext& ctx, std::string& err) {
  if (!v.isMap())
    return err = "expected { \"point\": [x, y], \"rotationAngle\", \"scale\", \"gameObjectBinding\" }", false;
  // Filled as a local first, so a failed read leaves out unchanged.
  game::PositioningParams p;
  for (const Value::Member& m : v.asMap()) {
    // Stays false for an unknown key, so a key "size" ends as the error: size: unknown key "size".
    bool ok = false;
    if (m.key == "point")
      ok = ValueTraits<Vec2>::from(m.value, p.point, ctx, err);
    else if (m.key == "rotationAngle")
      ok = ValueTraits<float>::from(m.value, p.rotationAngle, ctx, err);
    else if (m.key == "scale")
      ok = ValueTraits<float>::from(m.value, p.scale, ctx, err);
    else if (m.key == "gameObjectBinding")
      ok = ValueTraits<Ref<Object>>::from(m.value, p.gameObjectBinding, ctx, err);
    else
      err = "unknown key \"" + m.key + "\"";
    if (!ok) return err = m.key + ": " + err, false;
  }
  out = p;
  return true;
}

}  // namespace engine
