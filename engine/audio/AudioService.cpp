#include <SDL.h>

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"

namespace engine::audio {
namespace {
// About 60 ms ahead: enough to ride out a slow frame, short enough to feel immediate.
constexpr size_t kQueueAhead = kSampleRate * 6 / 100;
// More voices than this and the oldest stops: a burst of pickups must not pile up.
constexpr size_t kMaxVoices = 24;
}  // namespace

AudioService::AudioService(bool openDevice) {
  for (const auto& [name, frames] : Synth::frames()) sounds_[name].frames = frames;
  if (!openDevice) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warning("audio: no sound ({})", SDL_GetError());
    return;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = nullptr;  // queued from the main thread
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    // The subsystem stays up until the service goes: shutting it down here waits for SDL's
    // device watcher (up to 100 ms on ALSA), and this is the start of the game.
    log::warning("audio: no output device ({})", SDL_GetError());
    return;
  }
  for (auto& [name, sound] : Synth::all()) sounds_[name].sound = std::move(sound);
  SDL_PauseAudioDevice(device_, 0);
}

AudioService::~AudioService() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioService* AudioService::current() {
  return Runtime::exists() ? Runtime::current().service<AudioService>() : nullptr;
}

void AudioService::play(std::string_view name, float volume) {
  auto it = sounds_.find(name);
  if (it == sounds_.end()) {
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
      warned_.emplace_back(name);
      log::warning("audio: no sound named \"{}\"", name);
    }
    return;
  }
  ++plays_;
  if (muted()) return;
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  voices_.push_back({it, 0, volume});
}

bool AudioService::muted() const { return prefs().getInt(kMuteKey) == 1; }

void AudioService::setMuted(bool muted) {
  prefs().setInt(kMuteKey, muted ? 1 : 0);
  if (muted) voices_.clear();
}

void AudioService::mix(float* out, size_t frames) {
  std::fill(out, out + frames, 0.0f);
  for (Voice& v : voices_) {
    Sound& sound = v.effect->second.sound;
    if (sound.samples.size() < v.effect->second.frames) sound = Synth::make(v.effect->first);
    const size_t left = sound.samples.size() - v.position;
    const size_t n = std::min(left, frames);
    const float* src = sound.samples.data() + v.position;
    for (size_t i = 0; i < n; ++i) out[i] += src[i] * v.volume;
  }
  advance(frames);
  for (size_t i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioService::advance(size_t frames) {
  for (Voice& v : voices_) v.position += std::min(v.effect->second.frames - v.position, frames);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return v.position >= v.effect->second.frames; }),
                voices_.end());
}

void AudioService::onAdvance(float) {
  if (device_ == 0) {
    // No output: voices still run out in real time, so counts and lifetimes match, but
    // nothing hears their samples.
    const size_t frames = static_cast<size_t>(engine().time().unscaledDeltaTime() * kSampleRate);
    if (!voices_.empty() && frames > 0) advance(frames);
    return;
  }
  if (paused_) return;
  const size_t queued = SDL_GetQueuedAudioSize(device_) / sizeof(float);
  if (queued >= kQueueAhead) return;
  const size_t frames = kQueueAhead - queued;
  scratch_.resize(frames);
  mix(scratch_.data(), frames);
  SDL_QueueAudio(device_, scratch_.data(), static_cast<Uint32>(frames * sizeof(float)));
}

void AudioService::pause() {
  paused_ = true;
  if (device_ != 0) {
    SDL_PauseAudioDevice(device_, 1);
    // Dropped so that resume does not start with stale sound.
    SDL_ClearQueuedAudio(device_);
  }
}

void AudioService::resume() {
  paused_ = false;
  if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

}  // namespace engine::audio
