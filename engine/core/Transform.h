#pragma once
// The placement of an object: local position, rotation and scale under an optional parent,
// and the ordered list of children. Every object has exactly one, as its first component.
//
// World values are computed from the parent chain on request. Setting a world value
// changes the local one so that the world value is what was asked.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform final : public Component {
  ORE_COMPONENT(Transform)

 public:
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    touch();
  }
  void setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    touch();
  }
  void setLocalScale(const Vec3& s) {
    localScale_ = s;
    touch();
  }
  Vec3 localEulerAngles() const { return math::eulerAngles(localRotation_); }
  void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(math::euler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  /// The product of the scales up the chain (exact without rotated, non-uniform parents).
  Vec3 lossyScale() const;
  void setPosition(const Vec3& world);
  void setRotation(const Quat& world);
  Vec3 eulerAngles() const { return math::eulerAngles(rotation()); }
  void setEulerAngles(const Vec3& degrees) { setRotation(math::euler(degrees)); }
  void setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
  }

  Vec3 forward() const { return rotation() * math::forward(); }
  Vec3 up() const { return rotation() * math::up(); }
  Vec3 right() const { return rotation() * math::right(); }
  void setForward(const Vec3& f) { setRotation(math::lookRotation(f)); }

  Mat4 localToWorld() const;
  Mat4 worldToLocal() const;
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

  /// Moves by `delta` in world space (or in local axes when `local`).
  void translate(const Vec3& delta, bool local = false);
  /// Rotates by Euler degrees about the local axes (or the world axes when `world`).
  void rotate(const Vec3& eulerDegrees, bool world = false);
  /// Rotates about `axis` (world) through `point` by `degrees`, moving and turning.
  void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
  /// Turns so that forward points at `target`.
  void lookAt(const Vec3& target, const Vec3& worldUp = {0, 1, 0});

  Transform* parent() const { return parent_; }
  /// Re-parents (null = scene root). With `keepWorld` the world placement is kept.
  /// Refuses (returns false) a parent that is this transform or one of its descendants.
  bool setParent(Transform* parent, bool keepWorld = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int index) const { return children_.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& children() const { return children_; }
  int siblingIndex() const;
  void setSiblingIndex(int index);
  /// A direct child by name, or a path "a/b/c" of child names; null when absent.
  Transform* find(std::string_view path) const;
  bool isChildOf(const Transform& ancestor) const;

  /// Counts changes to this transform's placement; physics uses it to notice teleports.
  std::uint64_t changeCount() const { return changes_; }
  /// Counts changes to every transform of the process, so that a scan for moved objects
  /// can be skipped when nothing moved at all.
  static std::uint64_t globalChangeCount() { return globalChanges_; }

  // Watched placements: physics marks the transforms whose placement it mirrors, and
  // learns which of them may have moved from the list of changed transforms that have a
  // watched one at or below them, instead of looking at every one of them.
  /// Adds `delta` (+1 or -1) to the watch count of this transform.
  void watch(int delta);
  /// A watched transform at or below this one exists.
  bool watchedBelow() const { return watchedBelow_ > 0; }
  /// The transforms changed (or re-parented) since the last call with a watched transform
  /// at or below them, each once, in the order of their first change; the list is emptied.
  /// Transforms removed meanwhile are left out.
  static void takeMoved(std::vector<Transform*>& out);
  ~Transform() override;

 private:
  friend class Object;
  friend class Engine;
  /// Off the moved list now (a removed object's transform, deleted later).
  void leaveMovedList();
  void touch() {
    ++changes_;
    ++globalChanges_;
    if (watchedBelow_ > 0 && movedEpoch_ != movedList().epoch) noteMoved();
  }
  void noteMoved();
  void addWatchedBelow(int delta);
  struct MovedList {
    std::vector<Transform*> items;
    std::uint64_t epoch = 1;
  };
  static MovedList& movedList();
  static inline std::uint64_t globalChanges_ = 0;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint64_t changes_ = 0;
  int watchedBelow_ = 0;          // watch counts of this transform and its descendants
  std::uint64_t movedEpoch_ = 0;  // the moved list's epoch when this was put on it
};

}  // namespace engine
