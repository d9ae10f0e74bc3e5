#pragma once
// Vibration of what the player holds: the phone itself in the web page (the browser's
// vibration call, where it has one) and every open game controller with rumble (SDL).
//
// - With `useDevices` false (headless runs, tests) nothing vibrates and every call still
//   counts, so tests can tell what would have been felt.
// - A pulse is fire and forget: a newer one replaces a running one (as both platforms do).
// - Whether the game asks for pulses at all (the player's switch) is the caller's choice.
#include <cstdint>

#include "engine/core/Runtime.h"

namespace engine::audio {

class Haptics final : public Service {
 public:
  explicit Haptics(bool useDevices) : useDevices_(useDevices) {}

  /// Vibrates for `seconds` at `strength` (0..1; the web page has no strength and vibrates
  /// fully when it is above 0).
  void pulse(float seconds, float strength);
  /// Pulses asked for since the service was made.
  std::uint64_t pulseCount() const { return pulses_; }
  /// The length of the last pulse asked for, in seconds (0 before the first).
  float lastPulse() const { return last_; }

 private:
  bool useDevices_;
  std::uint64_t pulses_ = 0;
  float last_ = 0;
};

}  // namespace engine::audio
