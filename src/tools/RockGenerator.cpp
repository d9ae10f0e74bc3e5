/*
 * Spreads 150 rocks over a disc, then sizes, turns and hides them from stored random draws and the
 * parameters. Prepare fills one list entry per child of root. UpdatePositions must come before the
 * scale and rotation steps, because both measure a rock's distance from its local position.
 * Visibility is split into two flags, one set by UpdateScales and one by UpdateDensities, and a
 * rock shows only when both hold. OnFieldChanged maps a parameter to the steps that depend on it,
 * and BakeWith passes the cluster to RockBaker.
 */
#include "src/tools/RockGenerator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/MeshFilter.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/physics/MeshCollider.h"
#include "engine/shapes/PrimitiveObject.h"
#include "src/tools/Extensions.h"
#include "src/tools/RockBinary.h"

namespace game {

using engine::Vec3;

ORE_DEFINE_COMPONENT(RockGenerator)

void RockGenerator::describe(engine::TypeBuilder<RockGenerator>& t) {
  t.field("material", &RockGenerator::material);
  t.field("density", &RockGenerator::density).range(COUNT_MIN, COUNT_MAX).heading("Distribution");
  t.field("radius", &RockGenerator::radius).range(1, 5);
  t.field("asymmetry", &RockGenerator::asymmetry).range(-1, 1);
  t.field("wave", &RockGenerator::wave).range(0, 1);
  t.field("decentralize", &RockGenerator::decentralize).range(0, 1);
  t.field("scaleLocal", &RockGenerator::scaleLocal).range(0, 2).heading("Scale");
  t.field("scaleByDistance", &RockGenerator::scaleByDistance);
  t.field("tallness", &RockGenerator::tallness).range(0, 1).tooltip("Increase Height of the Rocks");
  t.field("flatness", &RockGenerator::flatness).range(0, 1);
  t.field("wideness", &RockGenerator::wideness).range(0, 1);
  t.field("rotation", &RockGenerator::rotation).range(ROTATION_MIN, ROTATION_MAX).heading("Rotation");
  t.field("rotationLocal", &RockGenerator::rotationLocal).range(0, 359);
  t.field("rotationRnd", &RockGenerator::rotationRnd).range(0, 1);
  t.field("distances", &RockGenerator::distances).hidden();
  t.field("randomDs", &RockGenerator::randomDs).hidden();
  t.field("randomThetas", &RockGenerator::randomThetas).hidden();
  t.field("randomScales", &RockGenerator::randomScales).hidden();
  t.field("randomRotations", &RockGenerator::randomRotations).hidden();
  t.field("activeByDensity", &RockGenerator::activeByDensity).hidden();
  t.field("activeByScale", &RockGenerator::activeByScale).hidden();
  t.field("root", &RockGenerator::root).hidden();
  t.op("Randomize", &RockGenerator::Randomize);
  // Registered along with the component type, because the rocks' meshes go by names such as
  // "rockpack:7", which need a source that resolves them.
  RockBinary::RegisterMeshSource();  // the rocks it shows load by name
  t.op("Clear", &RockGenerator::Clear);
  t.op("UpdatePositions", &RockGenerator::UpdatePositions);
  t.op("UpdateScales", &RockGenerator::UpdateScales);
  t.op("UpdateRotations", &RockGenerator::UpdateRotations);
  t.op("UpdateRadius", &RockGenerator::UpdateRadius);
  t.op("UpdateDensities", &RockGenerator::UpdateDensities);
  t.op("UpdateMaterials", &RockGenerator::UpdateMaterials);
  t.op("Bake", &RockGenerator::Bake);
}

namespace {

float lerp01(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

template <class T>
void fresh(std::vector<T>& list) {
  list = std::vector<T>();
  list.reserve(RockGenerator::COUNT_MAX);
}

}  // namespace

RockGenerator::RockGenerator() : scaleByDistance({{0, 0, 0, 0}, {1, 1, 2, 2}}) {}

// The plane goes beside root, not under it, so Clear leaves it alone and prepared() still counts
// 150 children. root must be set before Randomize, which refuses to run without it.
void RockGenerator::onEditorReset() {
  engine::Scene& scene = object().scene();
  engine::Object& r = scene.createObject("root", &transform());
  r.transform().setLocalPosition(Vec3(0));
  root = &r.transform();
  engine::Object& plane = engine::createPrimitive(scene, engine::PrimitiveType::Plane, &transform());
  plane.transform().setLocalPosition(Vec3(0));
  material = plane.getComponent<engine::gfx::MeshRenderer>()->sharedMaterial();
  Randomize();
}

void RockGenerator::Randomize() {
  if (!root)
    return void(
        engine::log::error("RockGenerator on \"{}\": no \"root\" to build rocks under", object().name()));
  Prepare();
  UpdatePositions();
  UpdateRotations();
  UpdateDensities();
  UpdateMaterials();
}

void RockGenerator::Clear() {
  if (root) Extensions::ClearChildrenEditor(*root);
  fresh(distances);
  fresh(randomDs);
  fresh(randomThetas);
  fresh(randomScales);
  fresh(randomRotations);
  fresh(activeByDensity);
  fresh(activeByScale);
}

void RockGenerator::Prepare() {
  Clear();
  if (!root) return;
  engine::Scene& scene = object().scene();
  for (int i = 0; i < COUNT_MAX; ++i) {
    engine::Object& rockObject = scene.createObject(fmt::format("Rock-{:03}", i));
    rockObject.addComponent<engine::gfx::MeshRenderer>();
    // Null when the pack cannot be loaded. The rock and its list entries are made all the same, so
    // the counts stay complete.
    std::shared_ptr<engine::Mesh> mesh = RockBinary::GetRandomMesh();
    rockObject.addComponent<engine::MeshFilter>().mesh = mesh;
    auto& collider = rockObject.addComponent<engine::MeshCollider>();
    collider.setMesh(mesh);
    collider.setConvex(true);
    rockObject.transform().setPosition(root->position());
    rockObject.transform().setParent(root.get(), true);
    distances.push_back(0);
    randomDs.push_back(engine::Random::value());
    randomThetas.push_back(engine::Random::value());
    randomScales.push_back(engine::Random::range(-1.0f, 1.0f));
    // Drawn into named values first because C++ leaves the order of argument evaluation open;
    // drawing inside the call could swap the axes.
    const float rx = engine::Random::value();
    const float ry = engine::Random::value();
    const float rz = engine::Random::value();
    randomRotations.emplace_back(rx, ry, rz);
    activeByDensity.push_back(true);
    activeByScale.push_back(true);
  }
}

// Checks the lists as well as the children, as the update steps index them by rock number without
// further bounds checks.
bool RockGenerator::prepared() const {
  const size_t n = COUNT_MAX;
  return root && root->childCount() == COUNT_MAX && distances.size() == n && randomDs.size() == n &&
         randomThetas.size() == n && randomScales.size() == n && randomRotations.size() == n &&
         activeByDensity.size() == n && activeByScale.size() == n;
}

bool RockGenerator::requirePrepared(const char* step) const {
  if (prepared()) return true;
  engine::log::error("RockGenerator on \"{}\": {} needs 150 rocks under \"root\" (run Randomize first)",
                     object().name(), step);
  return false;
}

engine::Transform& RockGenerator::rock(int i) const { return *root->child(i); }

void RockGenerator::showIfActive(int i) const {
  const auto k = static_cast<size_t>(i);
  rock(i).object().setActive(activeByScale[k] && activeByDensity[k]);
}

// Measured from a centre shifted along x by asymmetry * radius, so the ratio can pass 1: with
// radius 5 and asymmetry 0.2 the centre is at x = 1, and a rock at x = -5, z = 0 gives 6 / 5 =
// 1.2. radius must not be 0.
float RockGenerator::distanceRatio(int i) const {
  return glm::length(rock(i).localPosition() - Vec3(asymmetry * radius, 0, 0)) / radius;
}

void RockGenerator::UpdatePositions() {
  if (!requirePrepared("UpdatePositions")) return;
  // The exponent falls as decentralize rises, which pushes rocks outwards. At 0.5 it is 0.455, so
  // a draw of 0.5 lands at about 0.73 of the radius.
  const float e = lerp01(0.66f, 0.25f, decentralize);
  for (int i = 0; i < COUNT_MAX; ++i) {
    const auto k = static_cast<size_t>(i);
    const float d = std::pow(randomDs[k], e);
    const float theta = randomThetas[k] * 2 * engine::math::kPi;
    rock(i).setLocalPosition({d * radius * std::cos(theta), 0, d * radius * std::sin(theta)});
    distances[k] = d;
  }
  UpdateScales();
}

void RockGenerator::UpdateScales() {
  if (!requirePrepared("UpdateScales")) return;
  float m = 0;
  for (int i = 0; i < COUNT_MAX; ++i) {
    const auto k = static_cast<size_t>(i);
    engine::Transform& t = rock(i);
    const float r = distanceRatio(i);
    const float inner = scaleByDistance.evaluate(1 - r);
    const float outer = scaleByDistance.evaluate(r);
    float w = 0;
    if (r > 0.3f) {
      // The wave is a band across x whose middle moves from radius to -radius. With radius 5 and
      // wave 0.25 the middle is x = 2.5 and the half-width 1.25, so a rock at x = 3 gets (0.5 -
      // 1.25) / -1.25 = 0.6.
      const float waveX = lerp01(radius, -radius, wave);
      const float band = radius * 0.25f;
      const float f =
          band == 0 ? 0.0f
                    : std::clamp((std::fabs(t.localPosition().x - waveX) - band) / (0 - band), 0.0f, 1.0f);
      w = 4 * outer * f;
    }
    const float s = inner * scaleLocal + (inner * scaleLocal) * w;
    const float width = lerp01(1, 4, outer * wideness);
    // With tallness 0.6, flatness 0 and inner 1 the factor is 1 + 2 * 0.6 = 2.2. The lower clamp
    // keeps it positive when flatness outweighs tallness.
    const float height =
        std::clamp(lerp01(1, 3, inner * tallness) - lerp01(0, 3, outer * flatness), 0.1f, 4.0f);
    t.setLocalScale({s * width, s * height, s * width});
    // largestScale_ still holds the maximum of the previous pass here (2 before the first), since
    // m is stored only after the loop. With 2 the limit is 0.02.
    activeByScale[k] = s > largestScale_ * MIN_SCALE_VISIBLE;
    showIfActive(i);
    if (s > m) m = s;
  }
  largestScale_ = m;
}

void RockGenerator::UpdateRotations() {
  if (!requirePrepared("UpdateRotations")) return;
  const Vec3 base = engine::math::eulerAngles(root->rotation());
  for (int i = 0; i < COUNT_MAX; ++i) {
    engine::Transform& t = rock(i);
    Vec3 tilt(0, 0, rotation);
    if (rotationRnd > 0) {
      const float r = distanceRatio(i);
      if (r > 0.5f) {
        // The random tilt grows with distance: ratio 0.8 and rotationRnd 0.1 give 0.8 * 0.1 * 360
        // = 28.8 degrees, multiplied by the draw for each axis. Rocks with a ratio of 0.5 or less
        // keep the plain rotation.
        const float k = r * rotationRnd * 360;
        const Vec3& R = randomRotations[static_cast<size_t>(i)];
        tilt = {k * R.x, k * R.y, rotation + k * R.z};
      }
    }
    t.setRotation(engine::math::euler(base + tilt));
    // Spins the rock about its own up axis; the pivot is its own position, so it stays in place.
    t.rotateAround(t.position(), t.up(), rotationLocal);
  }
}

void RockGenerator::UpdateRadius() {
  if (!requirePrepared("UpdateRadius")) return;
  for (int i = 0; i < COUNT_MAX; ++i) {
    engine::Transform& t = rock(i);
    const Vec3 p = t.localPosition();
    const float length = glm::length(p);
    // A rock at the centre has no direction; it gets zero and stays there, which avoids a division
    // by zero.
    const Vec3 direction = length > 1e-5f ? p / length : Vec3(0);
    t.setLocalPosition(direction * distances[static_cast<size_t>(i)] * radius);
  }
}

void RockGenerator::UpdateDensities() {
  if (!requirePrepared("UpdateDensities")) return;
  for (int i = 0; i < COUNT_MAX; ++i) {
    // Rocks are hidden from the end of the list: density 120 shows rocks 0 to 119, so lowering it
    // leaves the remaining ones as they were.
    activeByDensity[static_cast<size_t>(i)] = i < density;
    showIfActive(i);
  }
}

void RockGenerator::UpdateMaterials() {
  if (!root) return;
  for (engine::gfx::MeshRenderer* r : root->object().getComponentsInChildren<engine::gfx::MeshRenderer>(true))
    r->setSharedMaterial(material);
}

bool RockGenerator::OnFieldChanged(std::string_view field) {
  if (field == "density") {
    UpdateDensities();
  } else if (field == "radius") {
    UpdateRadius();
    UpdateScales();
  } else if (field == "decentralize") {
    UpdatePositions();
  } else if (field == "asymmetry") {
    UpdateScales();
    UpdateRotations();
  } else if (field == "wave" || field == "scaleLocal" || field == "scaleByDistance" || field == "tallness" ||
             field == "flatness" || field == "wideness") {
    UpdateScales();
  } else if (field == "rotation" || field == "rotationLocal" || field == "rotationRnd") {
    UpdateRotations();
  } else if (field == "material") {
    UpdateMaterials();
  } else {
    return false;
  }
  return true;
}

void RockGenerator::Bake(std::string path) {
  const std::string name = object().name();
  // The name is copied into the callback because the bake may finish after this call returns.
  BakeWith(path, [name](const RockBaker::Result& result) {
    if (!result.ok) engine::log::error("RockGenerator on \"{}\": the bake failed: {}", name, result.error);
  });
}

void RockGenerator::BakeWith(const std::string& path, RockBaker::Done done, RockBaker::Progress progress,
                             bool now) {
  if (!root || root->childCount() == 0) {
    // Refused before "Baked-Rock" is created, so no empty object is left in the scene.
    if (done) done({false, "there is no rock under \"root\" to bake", nullptr});
    return;
  }
  engine::Object& baked = object().scene().createObject("Baked-Rock");
  auto& filter = baked.addComponent<engine::MeshFilter>();
  auto& renderer = baked.addComponent<engine::gfx::MeshRenderer>();
  if (auto* first = root->child(0)->object().getComponent<engine::gfx::MeshRenderer>())
    renderer.setSharedMaterial(first->sharedMaterial());
  RockBaker::Bake(*root, filter, path, 0.1f, true, std::move(done), std::move(progress), now);
}

}  // namespace game
