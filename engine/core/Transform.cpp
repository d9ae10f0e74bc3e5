/*
 * Computes world placement by walking the parent chain and turns world values back into local ones
 * when they are set. No world value is cached, so a moved parent needs no update of its children.
 * Setters end in touch, which counts the change and, if something at or below is watched, puts the
 * transform on a moved list shared by the process. Re-parenting keeps the child lists, the watch
 * counts and the active state in step with the new chain.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Object.h"

namespace engine {

ORE_DEFINE_COMPONENT(Transform)

void Transform::describe(TypeBuilder<Transform>& t) {
  t.property("position", &Transform::localPosition, &Transform::setLocalPosition);
  t.property("rotation", &Transform::localEulerAngles, &Transform::setLocalEulerAngles);
  t.property("scale", &Transform::localScale, &Transform::setLocalScale);
  t.readOnly("worldPosition", &Transform::position);
}

Vec3 Transform::position() const {
  return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

// Multiplies per axis and ignores rotation between the levels.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Mat4 Transform::localToWorld() const {
  Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1), localScale_);
  return parent_ ? parent_->localToWorld() * local : local;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

// Scales, rotates, then translates at each level up to the root. With a parent at x = 10 and scale
// 2, unrotated, a child at local x = 1 is at world x = 10 + 2 * 1 = 12.
Vec3 Transform::transformPoint(const Vec3& local) const {
  const Vec3 p = localRotation_ * (localScale_ * local) + localPosition_;
  return parent_ ? parent_->transformPoint(p) : p;
}

// Undoes transformPoint from the root down: world x = 12 under that parent gives (12 - 10) / 2 =
// 1. An axis with zero scale has no inverse and yields 0.
Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
  const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
  auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
          safeDiv(unrotated.z, localScale_.z)};
}

void Transform::setPosition(const Vec3& world) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world);
}

void Transform::setRotation(const Quat& world) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void Transform::translate(const Vec3& delta, bool local) {
  setPosition(position() + (local ? rotation() * delta : delta));
}

// Multiplying on the left turns about the world axes, on the right about the transform's own axes.
void Transform::rotate(const Vec3& eulerDegrees, bool world) {
  const Quat q = math::euler(eulerDegrees);
  if (world)
    setRotation(q * rotation());
  else
    setLocalRotation(localRotation_ * q);
}

// Turns the offset from `point`, then the orientation by the same amount. From (3, 0, 0), 180
// degrees about y through (1, 0, 0) leads to (-1, 0, 0).
void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  const Quat q = math::angleAxis(degrees, axis);
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 d = target - position();
  // A target at the transform's own position gives no direction, so the rotation stays.
  if (glm::dot(d, d) > 0) setRotation(math::lookRotation(d, worldUp));
}

bool Transform::setParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return true;
  // Checked before anything changes, so a refused call leaves the hierarchy as it was. The walk
  // starts at `parent` itself, which also catches parenting to oneself.
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return false;
  // World values have to be read while the old parent is still linked.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  if (parent_) {
    // From the back: a parent's children leave last first when their parent goes (one step
    // each, however many siblings), and a child just added is at the back too.
    auto& siblings = parent_->children_;
    const auto at = std::find(siblings.rbegin(), siblings.rend(), this);
    // A reverse iterator's base() is one past its element, so stepping on by one first gives the
    // forward iterator to that element.
    if (at != siblings.rend()) siblings.erase(std::next(at).base());
  }
  // The whole subtree's count moves along: with 3 watches at or below, the old ancestors lose 3
  // and the new ones gain 3.
  const int watched = watchedBelow_;
  if (watched && parent_) parent_->addWatchedBelow(-watched);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (watched && parent_) parent_->addWatchedBelow(watched);
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    // World scale 6 under a parent of scale 3 becomes local 2. Where the parent's scale is 0, the
    // world scale itself is taken.
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
    setLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
  }
  // Needed even without keepWorld: the local values are then unchanged, but the world placement
  // follows the new parent.
  touch();
  object().refreshHierarchyActive(parent_ ? parent_->object().activeInHierarchy() : true);
  return true;
}

Transform::~Transform() { leaveMovedList(); }

// A matching epoch means this is on the current list; otherwise no search is needed. Epochs start
// at 1, so 0 stands for not listed.
void Transform::leaveMovedList() {
  if (movedEpoch_ == movedList().epoch) {
    auto& items = movedList().items;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
    movedEpoch_ = 0;
  }
}

Transform::MovedList& Transform::movedList() {
  static MovedList list;
  return list;
}

// Callers compare epochs first, which keeps each transform on the list once.
void Transform::noteMoved() {
  movedEpoch_ = movedList().epoch;
  movedList().items.push_back(this);
}

void Transform::addWatchedBelow(int delta) {
  for (Transform* t = this; t; t = t->parent_) t->watchedBelow_ += delta;
}

void Transform::watch(int delta) {
  addWatchedBelow(delta);
  // A newly watched placement counts as moved: its mirror is placed afresh anyway.
  if (delta > 0 && movedEpoch_ != movedList().epoch) noteMoved();
}

// Raising the epoch makes all listed transforms count as unlisted without visiting them. The old
// contents of `out` are dropped. Transforms deleted after this call are not removed from `out`, so
// use it before any can go.
void Transform::takeMoved(std::vector<Transform*>& out) {
  MovedList& list = movedList();
  out.swap(list.items);
  list.items.clear();
  ++list.epoch;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Clamped after the removal, so the size means the last place: in a, b, c, moving a to 2 or to 9
  // gives b, c, a.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

// Siblings may share a name: for "a/b", if the first a has no b, the next a is tried.
Transform* Transform::find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->object().name() != head) continue;
    if (slash == std::string_view::npos) return c;
    if (Transform* deeper = c->find(path.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

}  // namespace engine
