#pragma once
// An animator controller: the named states an Animator can play, each with its clip and
// speed, the state played when nothing else was asked for, and the cross-fade used by
// Animator::play. Loaded from JSON ("@animation/miner.controller.json"):
//
//   { "format": "oreisles-animator/1", "defaultState": "Idle", "crossFade": 0.12,
//     "states": [ { "name": "Idle", "clip": "@animation/miner/Idle.json", "speed": 1 }, ... ] }
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/ValueTraits.h"

namespace engine::anim {

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float speed = 1;
};

class AnimatorController : public Asset {
 public:
  std::vector<AnimatorState> states;
  std::string defaultState;  // empty: the first state
  float crossFade = 0;       // seconds; 0 cuts

  const AnimatorState* state(std::string_view name) const;
  const AnimatorState* initialState() const;

  /// Parses a controller file, loading its clips through the asset cache.
  static std::shared_ptr<AnimatorController> parse(const std::string& text, std::string& error);
  static std::shared_ptr<AnimatorController> load(const std::string& contentPath, std::string& error);
};

}  // namespace engine::anim
