#pragma once
namespace engine::anim {
/// Registers the Animator component and the loaders of animator controllers and clips.
void registerAnimTypes();
}  // namespace engine::anim
