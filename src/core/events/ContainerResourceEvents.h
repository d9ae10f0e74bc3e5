#pragma once
// The channels a deposit raises, declared apart from `ContainerResource` so that a listener
// includes this header and not the sender's. `ContainerResource` inherits them, so each is
// still `ContainerResource::<name>`, the name the trace and scene bindings use.
#include "src/core/Channel.h"

namespace game {

struct ContainerResourceEvents {
  /// A deposit broke apart (after its pieces and its effect were made).
  static inline Channel<> OnBreak{"ContainerResource", "OnBreak"};
};

}  // namespace game
