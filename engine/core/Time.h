#pragma once
// The clocks of a run. Game time and frame duration scale with `timeScale`; real time does
// not. During a physics step `time()` is the physics clock and `deltaTime()` the fixed step.
//
// A frame catches physics up with game time in at most kMaxPhysicsStepsPerFrame steps: a
// frame that would need more (a long stall, a huge time scale) advances game time by only
// that many steps, so the game slows down instead of spiralling.
#include <algorithm>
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
  /// The fixed step is kept within [kMinFixedDeltaTime, kMaxFixedDeltaTime] (content outside
  /// it is refused when loaded); anything that is not a positive number gives 0.02.
  void setFixedDeltaTime(float dt) {
    fixedDeltaTime_ = dt > 0 ? std::clamp(dt, kMinFixedDeltaTime, kMaxFixedDeltaTime) : 0.02f;
  }
  float timeScale() const { return timeScale_; }
  /// Kept within [0, kMaxTimeScale]; anything that is not a positive number stops time.
  void setTimeScale(float s) { timeScale_ = s > 0 ? std::min(s, kMaxTimeScale) : 0; }

  static constexpr float kMinFixedDeltaTime = 0.001f;
  static constexpr float kMaxFixedDeltaTime = 0.1f;
  static constexpr float kMaxTimeScale = 100;
  static constexpr int kMaxPhysicsStepsPerFrame = 16;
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
