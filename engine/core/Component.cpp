/*
 * Passes a component's requests on to the engine of its object: enabling goes through
 * Engine::refreshActive, which runs the hooks, while timed calls and routines are handed to the
 * scheduler under this component. The lookups, timed calls and stop methods need an attached
 * object, since they follow `object_` unchecked.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }

Runtime& Component::engine() const { return object_->engine(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // onEnabled or onDisabled may run inside this call. Without an object only the flag changes.
  if (object_) Engine::of(object_->engine()).refreshActive(*this);
}

void Component::invoke(std::string_view op, float delaySeconds) { invokeRepeating(op, delaySeconds, 0); }

void Component::invokeRepeating(std::string_view op, float delaySeconds, float intervalSeconds) {
  // The name is looked up now, so a wrong one is logged here and nothing is scheduled.
  const OperationInfo* info = typeInfo().operation(op);
  if (!info || info->arity != 0) {
    log::error("{}: {} has no operation \"{}\" without arguments to call", object_->name(), typeInfo().name(),
               op);
    return;
  }
  Runtime& e = engine();
  // Due in game time: at 12 s a delay of 1.5 gives 13.5.
  e.scheduler().scheduleCall(*this, *info, e.time().time() + delaySeconds, intervalSeconds);
}

void Component::cancelInvoke(std::string_view op) { engine().scheduler().cancelCalls(*this, op); }

bool Component::isInvoking(std::string_view op) const { return engine().scheduler().hasCall(*this, op); }

void Component::startRoutine(Routine routine, std::string name) {
  // A routine cannot run on an inactive object (it would be stopped at once anyway).
  if (!object_ || !object_->activeInHierarchy()) return;
  Runtime& e = engine();
  e.scheduler().startRoutine(*this, std::move(routine), std::move(name), e.time());
}

void Component::stopRoutine(std::string_view name) { engine().scheduler().stopRoutines(*this, name); }

void Component::stopAllRoutines() { engine().scheduler().stopAllRoutines(*this); }

bool Component::isRunning(std::string_view name) const {
  return engine().scheduler().hasRoutine(*this, name);
}

}  // namespace engine
