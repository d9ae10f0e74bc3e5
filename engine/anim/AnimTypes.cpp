/*
 * Makes the animation types known to the engine by requesting the Animator's static type and
 * giving Assets one loader per asset class.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animator.h"
#include "engine/core/Assets.h"

namespace engine::anim {

void registerAnimTypes() {
  Animator::staticType();
  // A failed load stays null through the cast, with its reason in error.
  Assets::registerLoader(typeid(AnimationClip), [](const std::string& path, std::string& error) {
    return std::static_pointer_cast<Asset>(AnimationClip::load(path, error));
  });
  Assets::registerLoader(typeid(AnimatorController), [](const std::string& path, std::string& error) {
    return std::static_pointer_cast<Asset>(AnimatorController::load(path, error));
  });
}

}  // namespace engine::anim
