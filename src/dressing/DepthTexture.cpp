/*
 * Looks up the camera once, at start, replacing any reference set on the field before; an object
 * without a camera is left as it is.
 */
#include "src/dressing/DepthTexture.h"

#include "engine/core/Object.h"

namespace game {

ORE_DEFINE_COMPONENT(DepthTexture)

void DepthTexture::describe(engine::TypeBuilder<DepthTexture>& t) {
  t.field("cam", &DepthTexture::cam).tooltip("Found on the object at start");
}

void DepthTexture::onStarted() {
  cam = getComponent<engine::gfx::Camera>();
  if (engine::gfx::Camera* c = cam.get()) c->depthTextureMode = engine::gfx::DepthTextureMode::Depth;
}

}  // namespace game
