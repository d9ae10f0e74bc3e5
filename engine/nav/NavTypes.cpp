/*
 * Hooks navigation into a program: registers the agent component type and adds the service to a
 * runtime lacking it.
 */
#include "engine/nav/NavTypes.h"

#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationService.h"

namespace engine {

void registerNavTypes() { NavMeshAgent::staticType(); }

void installNavigation(Runtime& engine) {
  if (!engine.service<NavigationService>()) engine.addService<NavigationService>(engine);
}

}  // namespace engine
