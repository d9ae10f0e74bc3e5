#pragma once
// An editor-time component that builds a cluster of 150 rocks under its child "root", each
// showing a random mesh of the rock mesh pack with a convex collider of the same mesh, and
// bakes the shown ones into one mesh.
//
// The random part of the cluster is drawn once per rock by Prepare (through Randomize, or
// the set-up that runs when the component is added in the editor) and stored; every update
// step is a plain function of those draws and the parameters, so moving a slider reshapes
// the same cluster. Update steps need a prepared generator (150 rocks, full lists); on one
// that is not, they log one error naming the object and change nothing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/gfx/Material.h"
#include "src/tools/RockBaker.h"

namespace engine {
class Transform;
}

namespace game {

class RockGenerator final : public engine::Component {
  ORE_COMPONENT(RockGenerator)

 public:
  static constexpr int COUNT_MIN = 1;
  static constexpr int COUNT_MAX = 150;
  static constexpr float ROTATION_MIN = -45;
  static constexpr float ROTATION_MAX = 45;
  static constexpr float MIN_SCALE_VISIBLE = 0.01f;

  RockGenerator();

  // Parameters ("Distribution", "Scale", "Rotation" in the inspector).
  std::shared_ptr<engine::gfx::Material> material;
  int density = 120;
  float radius = 5;
  float asymmetry = 0;
  float wave = 0;
  float decentralize = 0.5f;
  float scaleLocal = 2;
  engine::Curve scaleByDistance;
  float tallness = 0.6f;
  float flatness = 0;
  float wideness = 0;
  float rotation = 0;
  float rotationLocal = 0;
  float rotationRnd = 0.1f;

  // Per-rock state: entry i belongs to rock i, child i of `root`.
  std::vector<float> distances;
  std::vector<float> randomDs;
  std::vector<float> randomThetas;
  std::vector<float> randomScales;
  std::vector<engine::Vec3> randomRotations;
  std::vector<bool> activeByDensity;
  std::vector<bool> activeByScale;
  engine::Ref<engine::Transform> root;

  /// Set-up when added in the editor (or reset there): the "root" child, the plane under
  /// the generator, the plane's material as `material`, then Randomize.
  void onEditorReset() override;

  /// Prepare, UpdatePositions (with UpdateScales), UpdateRotations, UpdateDensities,
  /// UpdateMaterials.
  void Randomize();
  /// Destroys every rock at once, last first, and empties the per-rock lists.
  void Clear();
  /// Builds the 150 rocks and draws their random values (internal).
  void Prepare();
  void UpdatePositions();
  void UpdateScales();
  void UpdateRotations();
  /// Rescales each rock's distance from the centre to `radius`, keeping its direction.
  void UpdateRadius();
  void UpdateDensities();
  void UpdateMaterials();
  /// Bakes the shown rocks into a new object "Baked-Rock" (and stores it under `path` when
  /// not empty); a failure is logged as an error.
  void Bake(std::string path);
  /// As Bake, telling `done` how it ended and `progress` how far it is.
  /// With `now` the whole bake runs before it returns (RockBaker::Bake).
  void BakeWith(const std::string& path, RockBaker::Done done, RockBaker::Progress progress = {},
                bool now = false);

  /// Runs the update steps that follow a change of the named parameter, as the inspector
  /// does when its control moves: `density` UpdateDensities; `radius` UpdateRadius and
  /// UpdateScales; `decentralize` UpdatePositions; `asymmetry` UpdateScales and
  /// UpdateRotations; `wave` and the "Scale" group UpdateScales; the "Rotation" group
  /// UpdateRotations; `material` UpdateMaterials. False for a name that is no parameter.
  bool OnFieldChanged(std::string_view field);

  /// True with 150 rocks under `root` and every per-rock list full.
  bool prepared() const;
  float largestScale() const { return largestScale_; }
  /// The distance ratio of rock i (its distance from the asymmetric centre over `radius`).
  float distanceRatio(int i) const;

 private:
  bool requirePrepared(const char* step) const;
  engine::Transform& rock(int i) const;
  void showIfActive(int i) const;
  float largestScale_ = 2;
};

}  // namespace game
