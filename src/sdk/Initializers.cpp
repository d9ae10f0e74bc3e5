/*
 * Wraps platform SDK calls in coroutines for the launcher to await; the user id goes unused, and a
 * result is written through a reference, so it must outlive the routine.
 */
#include "src/sdk/Initializers.h"

namespace game {

engine::Routine MediationInitializer::Initilize(std::string, MediationSdkConfiguration& result) {
  result = MediationSdk::Initialize();
  co_return;
}

engine::Routine RemoteConfigInitializer::Initilize(std::string,
                                                   std::optional<RemoteConfigInitResult>& result) {
  result = RemoteConfigSdk::Fetch();
  co_return;
}

engine::Routine AttributionInitializer::Initilize(std::string) {
  AttributionSdk::Start();
  co_return;
}

}  // namespace game
