/*
 * Shows a guard's state through its animator and a coloured fan on the ground, reading the parent
 * Enemy without steering it. onStarted finds the parts, turns off the debug lines and fits a
 * shared fan mesh to the guard's sight. From then on onFrame compares the guard's noticing flag
 * with the previous frame's, recolours the fan on a change and picks one of four animator states.
 * The fan's size is set at start, so later changes to the view values do not reach it.
 */
#include "src/world/GuardLook.h"

#include <cmath>
#include <cstring>

#include "engine/anim/Animator.h"
#include "engine/core/Mesh.h"
#include "engine/core/MeshFilter.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/nav/NavMeshAgent.h"
#include "src/world/Enemy.h"

namespace game {

ORE_DEFINE_COMPONENT(GuardLook)

void GuardLook::describe(engine::TypeBuilder<GuardLook>& t) {
  t.field("sight", &GuardLook::sight).tooltip("The renderer that shows the fan on the ground");
  t.field("calmColor", &GuardLook::calmColor).tooltip("The fan while the guard does not notice the miner");
  t.field("alarmColor", &GuardLook::alarmColor).tooltip("The fan while it does");
  t.field("alertTime", &GuardLook::alertTime)
      .tooltip("Seconds of the Alert state when the guard starts noticing");
  t.field("walkSpeed", &GuardLook::walkSpeed).tooltip("Agent speed above which the figure walks");
  t.field("sightHeight", &GuardLook::sightHeight).tooltip("Height of the fan above the figure's feet");
}

// Builds a flat fan of radius 1 that opens along +z, with its tip at the origin. With 12 segments
// it has 14 vertices, the tip plus 13 on the rim, and 36 indices.
std::shared_ptr<engine::Mesh> GuardLook::fanMesh(float angle, int segments) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "SightFan";
  const float half = glm::radians(angle) / 2;
  mesh->positions.push_back({0, 0, 0});
  for (int i = 0; i <= segments; ++i) {
    // Runs from minus half to plus half the angle: 90 degrees in 12 segments gives rim points from
    // -45 to 45, 7.5 degrees apart. The loop includes i == segments, as the last triangle needs
    // that closing point.
    const float a = -half + 2 * half * static_cast<float>(i) / static_cast<float>(segments);
    mesh->positions.push_back({std::sin(a), 0, std::cos(a)});
  }
  mesh->normals.assign(mesh->positions.size(), {0, 1, 0});
  // Faint at the guard, full at the reach: the edge of what it sees reads on any ground.
  mesh->colors.assign(mesh->positions.size(), {1, 1, 1, 1});
  mesh->colors[0] = {1, 1, 1, 0.2f};
  for (int i = 0; i < segments; ++i) {
    const auto k = static_cast<std::uint32_t>(i);
    // Rim points start at index 1, so segment k joins the tip with k + 1 and k + 2; for k = 11
    // that is 12 and 13, the last vertex.
    mesh->indices.insert(mesh->indices.end(), {0u, k + 1, k + 2});
  }
  return mesh;
}

void GuardLook::onStarted() {
  enemy_ = getComponentInParent<Enemy>();
  animator_ = getComponent<engine::anim::Animator>();
  Enemy* enemy = enemy_.get();
  engine::gfx::MeshRenderer* fan = sight.get();
  if (!enemy || !fan) return;
  enemy->drawViewLines = false;
  // Guards of one opening share one mesh, so that all their fans are one instanced draw
  // (kept per thread, as engines run one to a thread).
  thread_local std::weak_ptr<engine::Mesh> shared;
  thread_local float sharedAngle = -1;
  std::shared_ptr<engine::Mesh> mesh = shared.lock();
  // The weak pointer does not keep the mesh alive, so it is rebuilt once its users are gone, and
  // also when the angle differs. The cache holds one angle at a time: guards alternating between
  // 60 and 90 would get a new mesh at each change.
  if (!mesh || sharedAngle != enemy->ViewAngle) {
    mesh = fanMesh(enemy->ViewAngle, 12);
    shared = mesh;
    sharedAngle = enemy->ViewAngle;
  }
  if (auto* filter = fan->getComponent<engine::MeshFilter>()) filter->mesh = mesh;
  engine::Transform& t = fan->transform();
  t.setLocalPosition({0, sightHeight, 0});
  // The mesh has radius 1, so scaling x and z by ViewDistance makes the rim lie at the guard's
  // reach.
  t.setLocalScale({enemy->ViewDistance, 1, enemy->ViewDistance});
  fan->material()->setColor(calmColor);
}

void GuardLook::onFrame() {
  Enemy* enemy = enemy_.get();
  if (!enemy) return;
  const bool noticing = enemy->noticing();
  if (noticing != noticed_)
    if (engine::gfx::MeshRenderer* fan = sight.get())
      fan->material()->setColor(noticing ? alarmColor : calmColor);
  // The alert timer is set on the change from not noticing to noticing, so losing the target and
  // finding it again plays the alert anew. noticed_ has to be updated after this line, or the
  // change would go unseen.
  if (noticing && !noticed_) alertLeft_ = alertTime;
  noticed_ = noticing;
  // Runs down in every frame with an Enemy, including the one that set it: 0.5 s with a 0.02 s
  // frame leaves 0.48. Below zero it has no effect until it is set again.
  alertLeft_ -= engine().time().deltaTime();
  const engine::NavMeshAgent* agent = enemy->agent.get();
  const bool moving = agent && glm::length(agent->velocity()) > walkSpeed;
  if (noticing)
    show(alertLeft_ > 0 ? "Alert" : "Chase");
  else
    show(moving ? "Walk" : "Idle");
}

void GuardLook::show(const char* state) {
  // Called each frame, but play is reached only when the name changes. Keeping the bare pointer in
  // state_ works because callers pass string literals, which live for the whole program; a
  // temporary string would leave it dangling.
  if (state_ && std::strcmp(state_, state) == 0) return;
  state_ = state;
  if (engine::anim::Animator* a = animator_.get()) a->play(state);
}

}  // namespace game
