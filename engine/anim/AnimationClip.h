#pragma once
// A clip: keyframed local transforms of named parts below the animated object, looping or
// not. Loaded from JSON ("@animation/miner/Idle.json"):
//
//   { "format": "oreisles-clip/1", "length": 0.6, "loop": true,
//     "tracks": [ { "path": "Hips/LegL",
//                   "position": [[0, x, y, z], ...],      // time, local position
//                   "rotation": [[0, ex, ey, ez], ...],   // time, local Euler degrees
//                   "scale":    [[0, x, y, z], ...] } ] } // time, local scale
//
// Every channel is optional; keys are linear between their times (rotations along the
// shorter arc) and hold their first and last values outside them. `path` is a child path
// below the animated object ("Hips/LegL"), as Transform::find reads it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ValueTraits.h"

namespace engine::anim {

struct Vec3Key {
  float time = 0;
  Vec3 value{0};
};
struct QuatKey {
  float time = 0;
  Quat value{1, 0, 0, 0};
};

struct Track {
  std::string path;
  std::vector<Vec3Key> position;
  std::vector<QuatKey> rotation;
  std::vector<Vec3Key> scale;

  std::optional<Vec3> samplePosition(float time) const;
  std::optional<Quat> sampleRotation(float time) const;
  std::optional<Vec3> sampleScale(float time) const;
};

class AnimationClip : public Asset {
 public:
  float length = 1;
  bool loop = true;
  std::vector<Track> tracks;

  /// The time within the clip after playing for `t` seconds (wrapped when looping, held at
  /// the end otherwise).
  float clipTime(double t) const;
  const Track* track(const std::string& path) const;

  /// Parses a clip file; fills `error` as "/json/pointer: what is wrong" on failure.
  static std::shared_ptr<AnimationClip> parse(const std::string& text, std::string& error);
  /// Loads "@path" under the content root; errors name the file.
  static std::shared_ptr<AnimationClip> load(const std::string& contentPath, std::string& error);
};

}  // namespace engine::anim
