#include "engine/content/ContentTypes.h"

#include "engine/core/Transform.h"

namespace engine {

void registerContentTypes() { Transform::staticType(); }

}  // namespace engine
