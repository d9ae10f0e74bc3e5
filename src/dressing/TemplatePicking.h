#pragma once
// Shared by the placement components: the one warning they log instead of acting when
// their template list is empty (they pick from it with ListExtend::SelectRandom).
#include <vector>

#include "engine/core/Prefab.h"

namespace engine {
class Component;
}

namespace game {

/// False, after one warning naming `owner`'s object and type, when `items` is empty.
bool hasTemplates(const std::vector<engine::Prefab>& items, const engine::Component& owner);
/// The shortest rotation that turns world up into `normal`.
engine::Quat rotationFromUp(const engine::Vec3& normal);

}  // namespace game
