/*
 * Keeps the process-wide set of enabled discs in step with each component's life: enabling joins
 * it, disabling or destruction leaves it, and slot_ at -1 turns a repeated leave into a no-op.
 */
#include "engine/gfx/BlobShadow.h"

#include "engine/gfx/ActiveSet.h"

namespace engine::gfx {

ORE_DEFINE_COMPONENT(BlobShadow)

void BlobShadow::describe(TypeBuilder<BlobShadow>& t) {
  t.field("radius", &BlobShadow::radius);
  t.field("opacity", &BlobShadow::opacity).range(0, 1);
  t.field("offset", &BlobShadow::offset).tooltip("From the object's position, in world axes");
}

BlobShadow::~BlobShadow() { ActiveSet<BlobShadow>::global().remove(slot_); }
void BlobShadow::onEnabled() { ActiveSet<BlobShadow>::global().add(this, slot_); }
void BlobShadow::onDisabled() { ActiveSet<BlobShadow>::global().remove(slot_); }

}  // namespace engine::gfx
