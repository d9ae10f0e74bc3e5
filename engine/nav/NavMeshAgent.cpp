/*
 * Joins the agent to the navigation service while enabled and forwards its requests and queries
 * there. The service does the planning and moving; this side holds the tuning fields and the
 * destination flags. Without a service, requests return false, the remaining distance is 0 and the
 * velocity zero, so callers need no check of their own.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Transform.h"
#include "engine/nav/NavigationService.h"

namespace engine {

ORE_DEFINE_COMPONENT(NavMeshAgent)

void NavMeshAgent::describe(TypeBuilder<NavMeshAgent>& t) {
  t.field("speed", &NavMeshAgent::speed).tooltip("Metres per second");
  t.field("angularSpeed", &NavMeshAgent::angularSpeed).tooltip("Degrees per second");
  t.field("acceleration", &NavMeshAgent::acceleration);
  t.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
  t.field("radius", &NavMeshAgent::radius);
  t.field("height", &NavMeshAgent::height);
  t.field("updateRotation", &NavMeshAgent::updateRotation);
  t.readOnly("remainingDistance", &NavMeshAgent::remainingDistance);
  t.readOnly("hasPath", &NavMeshAgent::hasPath);
  // Bound through a wrapper that drops the bool result, so a caller of this operation is not told
  // of a refusal.
  t.op("SetDestination", &NavMeshAgent::setDestinationOp);
  t.op("ResetPath", &NavMeshAgent::resetPath);
}

NavMeshAgent::~NavMeshAgent() {
  // Covers an agent destroyed while still registered, which would leave the service a dangling
  // pointer.
  if (service_) service_->remove(*this);
}

void NavMeshAgent::onEnabled() {
  if (NavigationService* s = NavigationService::find()) s->add(*this);
}

void NavMeshAgent::onDisabled() {
  if (service_) service_->remove(*this);
}

bool NavMeshAgent::setDestination(const Vec3& target) {
  return service_ && service_->requestTarget(*this, target);
}

void NavMeshAgent::resetPath() {
  if (service_) service_->resetTarget(*this);
  // Cleared even without a service, so hasPath turns false either way.
  hasDestination_ = false;
  pathFailed_ = false;
  arrived_ = false;
}

bool NavMeshAgent::warp(const Vec3& position) { return service_ && service_->warp(*this, position); }

// The flag decides, since destination_ keeps its old value after resetPath.
Vec3 NavMeshAgent::destination() const { return hasDestination_ ? destination_ : transform().position(); }
bool NavMeshAgent::pathPending() const { return service_ && service_->pathPending(*this); }
float NavMeshAgent::remainingDistance() const { return service_ ? service_->remainingDistance(*this) : 0; }
Vec3 NavMeshAgent::velocity() const { return service_ ? service_->velocity(*this) : Vec3(0); }
bool NavMeshAgent::isOnNavMesh() const { return service_ && service_->onMesh(*this); }

}  // namespace engine
