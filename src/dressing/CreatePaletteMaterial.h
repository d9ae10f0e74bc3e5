#pragma once
// Paints a set of renderers with one random colour of a palette when its object starts:
// one new "Standard" material with that "_Color", given to every renderer as its own.
// A missing or empty palette gives nothing to pick: nothing changes and one warning names
// the object.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/gfx/MeshRenderer.h"
#include "src/dressing/MultiColorPalette.h"

namespace game {

class CreatePaletteMaterial final : public engine::Component {
  ORE_COMPONENT(CreatePaletteMaterial)

 public:
  std::shared_ptr<MultiColorPalette> colorPalette;
  std::vector<engine::Ref<engine::gfx::MeshRenderer>> renderers;
  /// Stored with the component; the painting does not read it.
  std::int32_t targetIndexToColor = 0;

  void onStarted() override;

  /// One new "Standard" material of `color`, shared by every renderer that still exists.
  static void Paint(const std::vector<engine::Ref<engine::gfx::MeshRenderer>>& renderers,
                    const engine::Color& color);
  /// A random output colour of `palette`; false (and one warning naming `who` and
  /// `component`) when there is none.
  static bool PickColor(const MultiColorPalette* palette, const engine::Object& who, const char* component,
                        engine::Color& out);
};

}  // namespace game
