#pragma once
// The clocks of a run. Game time and frame duration scale with `timeScale`; real time does
// not. During a physics step `time()` is the physics clock and `deltaTime()` the fixed step.
#include <cstdint>

namespace engine {

class Time {
 public:
  double time() const { return inPhysicsStep_ ? fixedTime_ : time_; }
  float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double realtime() const { return realtime_; }
  double fixedTime() const { return fixedTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void setFixedDeltaTime(float dt) { fixedDeltaTime_ = dt > 0 ? dt : 0.02f; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  std::int64_t frameCount() const { return frameCount_; }
  bool inPhysicsStep() const { return inPhysicsStep_; }
  /// Time of the current scene's load, in game and real seconds.
  double sceneLoadTime() const { return sceneLoadTime_; }

 private:
  friend class Engine;
  double time_ = 0;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double realtime_ = 0;
  double fixedTime_ = 0;
  float fixedDeltaTime_ = 0.02f;
  float timeScale_ = 1;
  std::int64_t frameCount_ = 0;
  bool inPhysicsStep_ = false;
  double sceneLoadTime_ = 0;
};

}  // namespace engine
