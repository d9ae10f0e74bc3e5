#pragma once
// The scatter tool: an editor-time component that lays out points over a rectangle centred
// on itself, makes one copy of a random template per point as its own child, and drops
// every copy straight down onto the first surface a ray finds.
//
// The layout is a list of positioning records, one per point (its offset, random scale and
// turn, and the instance bound to it). `Generate` lays the points out anew and places the
// instances; `UpdateData` only places, drawing no random numbers. Game components never
// call it; the instances it leaves are ordinary scene objects.
//
// What callers may rely on:
//   - every bound instance is a child of the spawner; reconciliation keeps every record's
//     own child, hands spare children to unbound records (in child order), makes new
//     instances only when no spare child is left, and destroys the spares nobody took;
//   - an instance is active only when its last placement found an acceptable surface
//     (a hit, not on an `avoidMask` layer); `ignoreMask` layers are looked through;
//   - trigger colliders (build spots, pick-up zones) are looked through too, except on
//     the `triggerMask` layers, where a trigger counts as a surface;
//   - with a `seed` other than 0, Generate seeds the global random generator with it
//     first, so the same settings give the same layout; 0 draws on from where it is;
//   - the instances are copies of the templates (markTemplateCopy): the editor saves
//     them as template references with their own placement only;
//   - while rays are cast every instance is inactive, so instances never land on another;
//   - `FixedGrid` with a dimension or a cell size of 0 or less lays out no points, and
//     `layoutProblem` says why (the editor shows it).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/ValueTraits.h"

namespace game {

enum class ScatterMode { Random = 0, FixedGrid = 1, EqualSpread = 2 };

/// One laid-out point and the instance placed for it.
struct PositioningParams {
  /// Offset from the spawner: x along its right axis, y along its forward axis (world units).
  engine::Vec2 point{0};
  /// Turn of the instance about its own up axis, degrees.
  float rotationAngle = 0;
  /// Uniform scale of the instance.
  float scale = 1;
  engine::Ref<engine::Object> gameObjectBinding;
};

class ScatterSpawner final : public engine::Component {
  ORE_COMPONENT(ScatterSpawner)

 public:
  engine::Color gizmoColor{0, 0, 1, 1};
  engine::LayerMask ignoreMask{0};
  engine::LayerMask avoidMask{0};
  engine::LayerMask triggerMask{0};
  std::int32_t seed = 0;
  float offset = 0;
  bool followNormalsOrientation = true;
  std::int32_t density = 1;
  engine::Vec2 dimensions{2, 2};
  engine::Vec2 scaleVariation{0.5f, 1.5f};
  engine::Vec2 rotationVariation{0, 360};
  ScatterMode scatterMode = ScatterMode::Random;
  float fixedGridScale = 1;
  std::vector<PositioningParams> positioningParams;
  std::vector<engine::Prefab> prefabs;

  /// GeneratePositionings, then UpdateData.
  void Generate();
  /// Generate on every active spawner of the loaded scenes.
  void MassInstantiateNew();
  /// Destroys every child of the spawner and empties the records.
  void Clear();

  /// Clear; lay the points out; bind an instance to each record in order, stopping at the
  /// first that fails (the rest stay unbound).
  void GeneratePositionings();
  /// Replaces the records by new unbound ones, one per laid-out point.
  void GenerateRaycastPositionings();
  /// One random point of the area scaled by the spawner's local X and Z scale.
  engine::Vec2 GenerateRandomRaycastPositioning() const;
  /// Copies a random existing template as a child and binds it with a random scale and
  /// turn; false when there is no usable template.
  bool CreateAndBindInstance(PositioningParams& params);
  /// Places every bound instance on the surface below its point.
  void UpdateData();
  /// Makes records and children agree (see the header comment).
  void ValidatePositioningInstances();

  /// Why the current settings lay out no points, or empty when they do.
  std::string layoutProblem() const;
  /// The area drawing of the editor view: wire box, then filled box at a tenth of the alpha.
  void onDrawGizmos() override;

 private:
  std::vector<engine::Object*> liveChildren() const;
};

}  // namespace game

namespace engine {

template <>
struct EnumNames<game::ScatterMode> {
  static constexpr std::array<std::pair<std::string_view, game::ScatterMode>, 3> values{
      {{"Random", game::ScatterMode::Random},
       {"FixedGrid", game::ScatterMode::FixedGrid},
       {"EqualSpread", game::ScatterMode::EqualSpread}}};
};

/// A record as content: { "point": [x, y], "rotationAngle": a, "scale": s,
/// "gameObjectBinding": "#id" or null }; missing keys keep their defaults.
template <>
struct ValueTraits<game::PositioningParams> {
  static Value to(const game::PositioningParams& p);
  static bool from(const Value& v, game::PositioningParams& out, ValueContext& ctx, std::string& err);
  static const char* name() { return "positioning record"; }
};

}  // namespace engine
