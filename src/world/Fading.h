#pragma once
// The full-screen fade on the main camera. Every GUI pass moves `alpha` by
// `fadeDir` × `fadeSpeed` × the frame's real duration (kept within 0..1) and draws
// `fadeOutTexture` over the whole screen with that opacity at GUI depth `drawDepth`
// (nothing once alpha is 0: an uncovered screen has no quad over it).
// A scene starts covered (alpha 1) and fading in: after every scene load `fadeDir` is -1.
// The level finish sets `fadeDir` to 1 to cover the screen again.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/gfx/Texture.h"

namespace game {

class Fading final : public engine::Component {
  ORE_COMPONENT(Fading)

 public:
  std::shared_ptr<engine::gfx::Texture> fadeOutTexture;
  /// Opacity change per second.
  float fadeSpeed = 0.8f;
  /// Lower is drawn on top.
  std::int32_t drawDepth = -1000;
  float alpha = 1;
  /// -1 uncovers the scene, 1 covers it.
  std::int32_t fadeDir = -1;

  void BeginFade(std::int32_t direction);

  void onEnabled() override;
  void onDisabled() override;
  void onGui() override;

 private:
  int sceneListener_ = 0;
};

}  // namespace game
