#pragma once
// The close button of an upgrade panel: `DestroyPop` sends the camera back to its follow
// framing (clears `moveUpgrade` of the CameraControl on the camera object) and destroys the
// panel. The camera is the object tagged "MainCamera", found at start.
#include "engine/core/Component.h"

namespace game {

class DestroyPopup final : public engine::Component {
  ORE_COMPONENT(DestroyPopup)

 public:
  /// The panel to remove (normally the panel root this component sits in).
  engine::Ref<engine::Object> destroyPopup;
  /// The camera object, found at start.
  engine::Ref<engine::Object> _camera;

  void DestroyPop();

  void onStarted() override;
};

}  // namespace game
