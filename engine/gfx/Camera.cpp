/*
 * Keeps enabled cameras in a shared active set, picks the one to draw through, and turns its
 * transform and lens fields into matrices. Selection falls from the editor's view to the tagged
 * camera, then to the lowest uid in the set. Both screen conversions use the same view and
 * projection, so they undo each other only when given the same screen size.
 */
#include "engine/gfx/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Object.h"
#include "engine/gfx/ActiveSet.h"

namespace engine::gfx {

ORE_DEFINE_COMPONENT(Camera)

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView).range(1, 179).tooltip("Vertical angle in degrees");
  t.field("nearClip", &Camera::nearClip);
  t.field("farClip", &Camera::farClip);
  t.field("backgroundColor", &Camera::backgroundColor);
  t.field("depthTextureMode", &Camera::depthTextureMode);
}

Camera::~Camera() { ActiveSet<Camera>::global().remove(slot_); }
void Camera::onEnabled() { ActiveSet<Camera>::global().add(this, slot_); }
void Camera::onDisabled() { ActiveSet<Camera>::global().remove(slot_); }

Camera* Camera::main() {
  // The set's order changes as cameras come and go; the first in creation order wins, so
  // compare uids.
  Camera* best = nullptr;
  for (Camera* c : ActiveSet<Camera>::global().items())
    if (c->object().compareTag("MainCamera") && (!best || c->object().uid() < best->object().uid())) best = c;
  return best;
}

namespace {
Ref<Camera>& editorView() {
  static Ref<Camera> view;
  return view;
}
}  // namespace

void Camera::setEditorView(Camera* camera) { editorView() = camera; }

Camera* Camera::rendering() {
  if (Camera* v = editorView().get()) return v;
  if (Camera* m = main()) return m;
  Camera* best = nullptr;
  for (Camera* c : ActiveSet<Camera>::global().items())
    if (!best || c->object().uid() < best->object().uid()) best = c;
  return best;
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  const Mat4 world = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspect) const {
  const float fov = glm::clamp(fieldOfView, 1.0f, 179.0f) * math::kDeg2Rad;
  const float n = nearClip > 1e-4f ? nearClip : 1e-4f;
  // Keeps far beyond near so that the projection's division by their difference stays finite: near
  // 0.3 with far 0.1 gives far 0.3003.
  const float f = farClip > n * 1.001f ? farClip : n * 1.001f;
  return glm::perspectiveLH_NO(fov, aspect > 0 ? aspect : 1.0f, n, f);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, Vec2 screen) const {
  const Vec4 view = viewMatrix() * Vec4(world, 1);
  const Vec4 clip = projectionMatrix(screen.x / screen.y) * view;
  // A point in the camera's own plane has no finite projection, so it gets pixel (0, 0). Points
  // behind the camera still get pixels; callers must check the sign of z.
  if (std::abs(clip.w) < 1e-12f) return {0, 0, view.z};
  const Vec2 ndc = Vec2(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * screen.x, (ndc.y * 0.5f + 0.5f) * screen.y, view.z};
}

Ray Camera::screenPointToRay(Vec2 pixel, Vec2 screen) const {
  const Mat4 inv = glm::inverse(projectionMatrix(screen.x / screen.y) * viewMatrix());
  // Maps pixels to -1..1 (x = 480 of 640 gives 0.5); depths -1 and 1 are the near and far planes.
  const Vec2 ndc = pixel / screen * 2.0f - 1.0f;
  Vec4 nearP = inv * Vec4(ndc, -1, 1), farP = inv * Vec4(ndc, 1, 1);
  nearP /= nearP.w;
  farP /= farP.w;
  return {Vec3(nearP), glm::normalize(Vec3(farP - nearP))};
}

}  // namespace engine::gfx
