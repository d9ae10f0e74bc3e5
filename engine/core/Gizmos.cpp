/*
 * Holds the one shared Gizmos instance, created on first use.
 */
#include "engine/core/Gizmos.h"

namespace engine {

Gizmos& Gizmos::current() {
  static Gizmos gizmos;
  return gizmos;
}

}  // namespace engine
