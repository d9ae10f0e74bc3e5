#pragma once
// Shared by the placement components: picking a random template from a list, and the one
// warning they log instead of acting when the list is empty.
#include "engine/core/Prefab.h"

#include <vector>

namespace engine {
class Component;
}

namespace game {

/// False, after one warning naming `owner`'s object and type, when `items` is empty.
bool hasTemplates(const std::vector<engine::Prefab>& items, const engine::Component& owner);
/// One index drawn over the whole non-empty list.
const engine::Prefab& pickTemplate(const std::vector<engine::Prefab>& items);
/// The shortest rotation that turns world up into `normal`.
engine::Quat rotationFromUp(const engine::Vec3& normal);

}  // namespace game
