#pragma once
// Sound: short effects synthesised at start-up and mixed on the main thread.
//
// - Effects are mono float PCM at 44.1 kHz, made by `Synth` (no sound files in the repo).
// - `AudioService` opens the default output through SDL when it can; without a device
//   (headless runs, CI) every call still works and only nothing is heard; the effects'
//   samples are then not rendered at all unless something mixes them.
// - Mixing happens in onAdvance, each frame, which keeps about 60 ms queued ahead, so no
//   code of ours runs on the audio thread.
// - The mute switch is saved progress ("SETTINGS_MUTE" = 1), so it survives restarts.
// - App pause silences the output; resume restarts it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Service.h"

namespace engine::audio {

inline constexpr int kSampleRate = 44100;
inline constexpr const char* kMuteKey = "SETTINGS_MUTE";

struct Sound {
  std::vector<float> samples;  // mono, -1..1
  double seconds() const { return static_cast<double>(samples.size()) / kSampleRate; }
};

/// The game's effects, made from oscillators and envelopes.
struct Synth {
  static Sound laser();
  static Sound pickup();
  static Sound coin();
  static Sound purchase();
  static Sound hit();
  static Sound levelEnd();
  /// Every effect above by name: "laser", "pickup", "coin", "purchase", "hit", "levelEnd".
  static std::map<std::string, Sound> all();
  /// The length in samples of every effect in `all`, by name, with nothing rendered: what
  /// a run without output needs for its voices to run out on time.
  static std::map<std::string, size_t> frames();
  /// One effect of `all` by name; an empty sound for a name that is not one.
  static Sound make(std::string_view name);
};

class AudioService final : public Service {
 public:
  /// With `openDevice` false (headless) no output is opened.
  explicit AudioService(bool openDevice);
  ~AudioService() override;

  /// The service of the current engine, or null.
  static AudioService* current();

  /// Starts an effect by name; unknown names log one warning per name.
  void play(std::string_view name, float volume = 1.0f);
  bool muted() const;
  void setMuted(bool muted);
  bool hasDevice() const { return device_ != 0; }
  /// Effects started since the service was made (heard or not), for tests and stats.
  std::uint64_t playCount() const { return plays_; }
  size_t voiceCount() const { return voices_.size(); }

  /// Mixes `frames` samples of every playing voice into `out` (exposed for tests).
  void mix(float* out, size_t frames);

  void onAdvance(float dt) override;
  void onAppPaused() override { pause(); }
  void onAppResumed() override { resume(); }

  void pause();
  void resume();
  bool paused() const { return paused_; }

 private:
  /// Moves every voice `frames` samples on and drops the finished ones.
  void advance(size_t frames);

  // An effect's length is known from the start; its samples are rendered up front when
  // there is an output, and without one only if something mixes them (tests).
  struct Effect {
    size_t frames = 0;
    Sound sound;
  };
  using Effects = std::map<std::string, Effect, std::less<>>;
  struct Voice {
    Effects::iterator effect;
    size_t position;
    float volume;
  };
  Effects sounds_;
  std::vector<Voice> voices_;
  std::vector<float> scratch_;
  std::vector<std::string> warned_;
  std::uint32_t device_ = 0;
  bool subsystem_ = false;  // SDL's audio subsystem started by this service
  std::uint64_t plays_ = 0;
  bool paused_ = false;
};

}  // namespace engine::audio
