#pragma once
namespace engine::ui {
/// Registers the UI component types and the sprite loader ("sprite:Name", "@sprites/x.json").
void registerUiTypes();
}  // namespace engine::ui
