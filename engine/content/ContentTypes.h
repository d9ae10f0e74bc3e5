#pragma once
// Installs the content loaders: scene files, templates (as assets) and their references.
namespace engine {
/// Registers the asset loaders of the content module and the engine's own component types.
void registerContentTypes();
}  // namespace engine
