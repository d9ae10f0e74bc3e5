/*
 * Runs in two steps at start: PickColor draws a colour from the palette's stored output list, and
 * Paint turns it into a material for the listed renderers. Both steps are static and take all they
 * need as arguments, so neither depends on a component instance.
 */
#include "src/dressing/CreatePaletteMaterial.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/gfx/Material.h"

namespace game {

ORE_DEFINE_COMPONENT(CreatePaletteMaterial)

void CreatePaletteMaterial::describe(engine::TypeBuilder<CreatePaletteMaterial>& t) {
  t.field("colorPalette", &CreatePaletteMaterial::colorPalette)
      .tooltip("Palette asset (\"@palettes/x.json\")");
  t.field("renderers", &CreatePaletteMaterial::renderers)
      .tooltip("Renderers painted with one palette colour");
  t.field("targetIndexToColor", &CreatePaletteMaterial::targetIndexToColor);
}

void CreatePaletteMaterial::onStarted() {
  engine::Color color;
  // Paint runs only after a successful pick, because `color` is not filled in otherwise.
  if (PickColor(colorPalette.get(), object(), "CreatePaletteMaterial", color)) Paint(renderers, color);
}

void CreatePaletteMaterial::Paint(const std::vector<engine::Ref<engine::gfx::MeshRenderer>>& renderers,
                                  const engine::Color& color) {
  auto material = std::make_shared<engine::gfx::Material>(engine::gfx::ShaderKind::Standard);
  material->setColor("_Color", color);
  // Each live renderer is handed the same pointer; references whose renderer is gone are skipped.
  for (const auto& r : renderers)
    if (engine::gfx::MeshRenderer* renderer = r.get()) renderer->setMaterial(material);
}

// `out` is written only on success. The null test has to come first, since the emptiness test
// reads through the pointer.
bool CreatePaletteMaterial::PickColor(const MultiColorPalette* palette, const engine::Object& who,
                                      const char* component, engine::Color& out) {
  if (!palette || palette->outputColors.empty()) {
    engine::log::warning("{} on \"{}\": the palette has no output colours to pick from", component,
                         who.name());
    return false;
  }
  const auto& colors = palette->outputColors;
  out = colors[static_cast<size_t>(engine::Random::index(static_cast<int>(colors.size())))];
  return true;
}

}  // namespace game
