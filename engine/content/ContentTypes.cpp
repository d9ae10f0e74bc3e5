/*
 * Touches Transform's static type and installs the asset loader for templates.
 */
#include "engine/content/ContentTypes.h"

#include "engine/core/Transform.h"

namespace engine {
namespace content {
void registerTemplateLoader();
}

void registerContentTypes() {
  Transform::staticType();
  content::registerTemplateLoader();
}

}  // namespace engine
