#pragma once
// Tweens: a transform's world or local position, a jump, its scale, or a colour, moved
// from its value at the tween's first update to a target over a duration, along an easing
// curve, with an optional completion callback.
//
// What callers may rely on:
// - The manager is an engine service; tweens advance in the frame's tween step (after the
//   frame hooks and timed calls), by the frame's game time, or by real time when unscaled.
// - A tween's start value is read at its first update, which counts as time 0: a tween of
//   duration d started during frame N arrives at the update d seconds of game time later.
//   A zero-length tween arrives at its first update.
// - One tween per property: position (move, local move and jump share it), scale, and
//   each colour target's key. Starting another one replaces the running one, which stops
//   where it is without calling its completion.
// - A tween dies, without completing, when its target goes away (the transform's object
//   is removed, or the colour target's owner).
// - Completions run in the order the tweens were started, after the final value is set.
//   A tween started from a completion gets its first update in the next tween step.
// - The default ease is OutQuad.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Service.h"
#include "engine/tween/Ease.h"

namespace engine {
class Transform;
}

namespace engine::tween {

/// A colour that a tween can drive (a material's, an image's): read and write it through
/// two callbacks. `key` names the colour: one colour tween runs per key. `set` writes that
/// colour and nothing else (the UI service relies on it when it skips a layout pass).
struct ColorTarget {
  const void* key = nullptr;
  LifeToken life;
  std::function<Color()> get;
  std::function<void(const Color&)> set;
  /// Kept alive while the tween runs (what `get` and `set` point into), so that they can
  /// capture a plain pointer and fit into std::function without a heap block.
  std::shared_ptr<const void> hold;

  /// A colour owned by `owner` (an object or a component): its tweens die with the owner.
  static ColorTarget of(const Tracked& owner, const void* key, std::function<Color()> get,
                        std::function<void(const Color&)> set, std::shared_ptr<const void> hold = nullptr) {
    return {key, owner.lifeToken(), std::move(get), std::move(set), std::move(hold)};
  }
};

class TweenManager;

/// A handle to a started tween. Calls on a handle whose tween has finished (or that never
/// had one) do nothing.
class Tween {
 public:
  Tween() = default;
  Tween& ease(Ease e);
  Tween& onComplete(std::function<void()> fn);
  /// Advances with real time instead of game time (it keeps running at time scale 0).
  Tween& unscaled(bool on = true);
  /// Stops the tween where it is; its completion is not called.
  void kill();
  bool active() const;

 private:
  friend class TweenManager;
  std::weak_ptr<TweenManager*> manager_;
  std::uint32_t slot_ = 0, generation_ = 0;
};

class TweenManager final : public Service {
 public:
  explicit TweenManager(Runtime& engine);
  ~TweenManager() override;

  /// The tween manager of the current engine, or null when none was installed.
  static TweenManager* current();

  Tween move(Transform& target, const Vec3& to, float duration);
  Tween localMove(Transform& target, const Vec3& to, float duration);
  /// Moves to `to` in world space while hopping `jumps` times, each `height` high above the
  /// straight line: at eased progress p the position is lerp(from, to, p) raised by
  /// height · 4f(1 − f), f being the fractional part of p · jumps. With `snapping` every
  /// coordinate is rounded to a whole number.
  Tween jump(Transform& target, const Vec3& to, float height, int jumps, float duration,
             bool snapping = false);
  /// The local scale.
  Tween scale(Transform& target, const Vec3& to, float duration);
  Tween color(ColorTarget target, const Color& to, float duration);

  /// Stops every tween of `target` without completing them; returns how many.
  int kill(const Transform& target);
  void killAll();
  size_t activeCount() const { return active_; }
  /// How many completions have run: each is caller code that may change anything. What
  /// else a tween step changes is the transforms it moves (their change counts tell) and
  /// the colours of colour targets.
  std::uint64_t completionsRun() const { return completionsRun_; }

  void onAdvance(float dt) override;

 private:
  friend class Tween;
  enum class Kind : std::uint8_t { Move, LocalMove, Jump, Scale, Color };
  enum class Property : std::uint8_t { Position, Scale, Color };
  struct ColorData {
    ColorTarget target;
    Color from, to;
  };
  struct Data {
    std::uint32_t generation = 0;
    bool alive = false;
    bool fresh = true;
    bool unscaled = false;
    bool snapping = false;
    Kind kind = Kind::Move;
    Ease ease = Ease::OutQuad;
    int jumps = 1;
    float height = 0;
    float duration = 0;
    float elapsed = 0;
    Ref<Transform> transform;
    const void* key = nullptr;
    Vec3 from{0}, to{0};
    std::unique_ptr<ColorData> color;
    std::function<void()> onComplete;
  };
  struct Key {
    const void* target;
    Property property;
    bool operator==(const Key& o) const { return target == o.target && property == o.property; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.target) ^ (static_cast<size_t>(k.property) * 0x9e3779b97f4a7c15ull);
    }
  };

  /// The fields every tween of a transform sets.
  static Data transformData(Transform& target, const Vec3& to, float duration);
  Tween start(Kind kind, const void* key, Property property, Data&& data);
  Data* find(const Tween& handle);
  void release(std::uint32_t slot);
  bool targetAlive(const Data& d) const;
  void capture(Data& d);
  void apply(Data& d, float progress);
  void compact();

  static constexpr size_t kRoom = 256;  // tweens at once before the lists grow

  Runtime& engine_;
  std::shared_ptr<TweenManager*> self_;
  std::vector<Data> slots_;
  std::vector<std::uint32_t> free_;         // reusable now
  std::vector<std::uint32_t> pendingFree_;  // reusable once `order_` no longer lists them
  std::vector<std::uint32_t> order_;        // live tweens by start
  std::unordered_map<Key, std::uint32_t, KeyHash> byProperty_;
  std::vector<std::unique_ptr<ColorData>> spareColors_;  // reused, so that a restart allocates nothing
  size_t active_ = 0;
  std::uint64_t completionsRun_ = 0;
};

// Shorthands on the current engine's manager. Without one they log an error and return an
// inert handle.
Tween move(Transform& target, const Vec3& to, float duration);
Tween localMove(Transform& target, const Vec3& to, float duration);
Tween jump(Transform& target, const Vec3& to, float height, int jumps, float duration, bool snapping = false);
Tween scale(Transform& target, const Vec3& to, float duration);
Tween color(ColorTarget target, const Color& to, float duration);
/// A punch of the local scale: to `rest` × `factor` in the first third of `duration`
/// (OutQuad), then back to `rest` in the rest (InOutQuad), when `done` (if any) runs.
/// Returns the first part's handle; a new scale tween on `target` ends the punch there.
Tween punchScale(Transform& target, const Vec3& rest, float factor, float duration,
                 std::function<void()> done = {});

}  // namespace engine::tween
