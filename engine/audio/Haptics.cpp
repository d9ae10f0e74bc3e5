/*
 * Counts each valid pulse, then passes it to the browser and to rumble-capable controllers already
 * open in SDL.
 */
#include "engine/audio/Haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Browsers without the call (or that refuse it before the first tap) do nothing.
// clang-format off
EM_JS(void, ore_web_vibrate, (int ms), {
  if (typeof navigator !== "undefined" && navigator.vibrate) navigator.vibrate(ms);
});
// clang-format on
#endif

namespace engine::audio {

void Haptics::pulse(float seconds, float strength) {
  // Negated comparisons turn NaN away too, and a rejected pulse is not counted.
  if (!(seconds > 0) || !(strength > 0)) return;
  ++pulses_;
  last_ = seconds;
  if (!useDevices_) return;
  // The vibration is capped at 2 seconds, while `last_` keeps the length asked for.
  const auto ms = static_cast<std::uint32_t>(std::lround(std::min(seconds, 2.0f) * 1000.0f));
#ifdef __EMSCRIPTEN__
  ore_web_vibrate(static_cast<int>(ms));
#endif
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  const auto level = static_cast<Uint16>(std::lround(std::min(strength, 1.0f) * 0xFFFF));
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    // Null for a device that has not been opened as a controller, which is then skipped.
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    if (pad && SDL_GameControllerHasRumble(pad)) SDL_GameControllerRumble(pad, level, level, ms);
  }
}

}  // namespace engine::audio
