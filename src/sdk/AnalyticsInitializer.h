#pragma once
// Starts analytics with crash reporting for a user id. The dependency check runs its
// handler on a worker thread (it touches only the analytics and crash-reporting stand-ins
// and the logger, whose lines are held until the main thread writes them); the routine
// resumes on the main thread in the next frame, once the handler has finished. It never
// fails: an error inside is logged and the routine completes.
#include <cstdint>
#include <string>

#include "src/sdk/Initializers.h"

namespace game {

class AnalyticsInitializer final : public IInitilizable<> {
 public:
  /// The analytics session time-out: 20 minutes, in milliseconds.
  static constexpr std::int64_t SESSION_TIMEOUT_DURATION = 1200000;

  engine::Routine Initilize(std::string uuid) override;

 private:
  engine::Routine AnalyticsInit(std::string uuid, std::string& error);
};

}  // namespace game
