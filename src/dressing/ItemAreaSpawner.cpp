#include "src/dressing/ItemAreaSpawner.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace game {

ORE_DEFINE_COMPONENT(ItemAreaSpawner)

void ItemAreaSpawner::describe(engine::TypeBuilder<ItemAreaSpawner>& t) {
  t.field("itemToSpread", &ItemAreaSpawner::itemToSpread);
  // Copies from one spawner: far above any island's scatter, bounded all the same.
  t.field("numItemsToSpawn", &ItemAreaSpawner::numItemsToSpawn).limit(0, 100000);
  t.field("itemXSpread", &ItemAreaSpawner::itemXSpread).tooltip("Half-width of the box along X");
  t.field("itemYSpread", &ItemAreaSpawner::itemYSpread).tooltip("Half-height of the box along Y");
  t.field("itemZSpread", &ItemAreaSpawner::itemZSpread).tooltip("Half-depth of the box along Z");
}

void ItemAreaSpawner::onStarted() {
  // A refused copy (the scene's object budget) refuses every later one too.
  for (std::int32_t i = 0; i < numItemsToSpawn; ++i)
    if (!SpreadItem()) return;
}

bool ItemAreaSpawner::SpreadItem() {
  const float dx = engine::Random::range(-itemXSpread, itemXSpread);
  const float dy = engine::Random::range(-itemYSpread, itemYSpread);
  const float dz = engine::Random::range(-itemZSpread, itemZSpread);
  const engine::Vec3 at = transform().position() + engine::Vec3(dx, dy, dz);
  // Placed inside the batch, before the copy's components wake, keeping its own rotation.
  engine::ObjectBatch batch(engine());
  engine::Object* copy = engine::instantiate(itemToSpread);
  if (copy) copy->transform().setPosition(at);
  return copy || !itemToSpread.valid();
}

}  // namespace game
