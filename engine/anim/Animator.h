#pragma once
// Plays the states of an animator controller on the parts below its object: every frame it
// advances the current state's clip and writes the local transforms of the parts its clips
// name.
//
// What callers may rely on:
// - `play(state)` starts that state from its beginning, also when it is the state already
//   playing; the controller's cross-fade (if any) blends from the pose shown so far. An
//   unknown state logs an error and changes nothing.
// - At start the animator plays the controller's default state, unless a state was asked
//   for before (another component's start may run first).
// - Time runs with the frame's game time × `speed` × the state's speed. A looping clip
//   wraps; one that does not holds its last pose.
// - A part that the current clips do not animate is held at the pose it had when the
//   animator first ran (its rest pose), so switching states never leaves a limb behind.
// - While the object is inactive the animator is paused; it carries on where it was.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine::anim {

class Animator final : public Component {
  ORE_COMPONENT(Animator)

 public:
  std::shared_ptr<AnimatorController> controller;
  float speed = 1;

  void play(const std::string& state);
  /// As play, with an explicit cross-fade in seconds (0 cuts).
  void crossFade(const std::string& state, float seconds);
  /// The state playing, empty before the first one started.
  const std::string& currentState() const;
  /// Seconds played in the current state (after speeds).
  float stateTime() const { return current_.time; }
  bool isFading() const { return fadeDuration_ > 0 && fadeElapsed_ < fadeDuration_; }
  /// Advances by `dt` seconds of game time and writes the pose (onFrame does this).
  void advance(float dt);

  void onStarted() override;
  void onFrame() override;

 private:
  struct Playing {
    int state = -1;
    float time = 0;
  };
  struct Part {
    std::string path;
    Ref<Transform> transform;
    Vec3 restPosition{0};
    Quat restRotation{1, 0, 0, 0};
    Vec3 restScale{1};
  };
  void Play(std::string state) { play(state); }
  void CrossFade(std::string state, float seconds) { crossFade(state, seconds); }
  std::string stateName() const { return currentState(); }

  int stateIndex(const std::string& name) const;
  void bind();
  void writePose();

  Playing current_, previous_;
  float fadeElapsed_ = 0, fadeDuration_ = 0;
  const AnimatorController* bound_ = nullptr;
  std::vector<Part> parts_;
  std::vector<std::vector<const Track*>> tracks_;  // [state][part]
};

}  // namespace engine::anim
