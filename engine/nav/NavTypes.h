#pragma once
// The navigation module's entry points for programs: its component type and its service.
namespace engine {

class Runtime;

/// Registers NavMeshAgent.
void registerNavTypes();
/// Adds the NavigationService to an engine (once; later calls do nothing).
void installNavigation(Runtime& engine);

}  // namespace engine
