#pragma once
// The consent screen's component, on the root of the screen template. Its two buttons
// ("AcceptButton", "DeclineButton") call Accept and Decline through their click bindings,
// so a tap sets `m_currentConsent`; it stays `none` until one of them is tapped. The
// launcher reads it once a frame and removes the screen once it is set.
#include "engine/core/Component.h"
#include "src/sdk/PellwickTypes.h"

namespace game {

class GDPR_screen_handler final : public engine::Component {
  ORE_COMPONENT(GDPR_screen_handler)

 public:
  ConsentValue m_currentConsent = ConsentValue::none;

  void Accept();
  void Decline();
};

}  // namespace game
