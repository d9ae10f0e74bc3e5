#include "src/sdk/GDPR_screen_handler.h"

namespace game {

ORE_DEFINE_COMPONENT(GDPR_screen_handler)

void GDPR_screen_handler::describe(engine::TypeBuilder<GDPR_screen_handler>& t) {
  t.field("m_currentConsent", &GDPR_screen_handler::m_currentConsent)
      .tooltip("The answer; none until a button is tapped");
  t.op("Accept", &GDPR_screen_handler::Accept);
  t.op("Decline", &GDPR_screen_handler::Decline);
}

// The first answer counts: a second tap in the same frame changes nothing.
void GDPR_screen_handler::Accept() {
  if (m_currentConsent == ConsentValue::none) m_currentConsent = ConsentValue::accepted;
}

void GDPR_screen_handler::Decline() {
  if (m_currentConsent == ConsentValue::none) m_currentConsent = ConsentValue::declined;
}

}  // namespace game
