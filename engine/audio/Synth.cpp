#include <cmath>
#include <iterator>
#include <thread>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine::audio {
namespace {

constexpr double kTau = 6.283185307179586;

// Each effect's length in seconds, read by its renderer and by `Synth::frames`.
constexpr double kLaserSeconds = 0.18;
constexpr double kPickupSeconds = 0.12;
constexpr double kCoinSeconds = 0.35;
constexpr double kPurchaseSeconds = 0.45;
constexpr double kHitSeconds = 0.2;
constexpr double kLevelEndSeconds = 1.1;

size_t framesOf(double seconds) { return static_cast<size_t>(seconds * kSampleRate); }

// Renders `seconds` of sound from a per-sample function of time (seconds) and progress (0..1).
template <class F>
Sound render(double seconds, F f) {
  Sound s;
  const size_t n = framesOf(seconds);
  s.samples.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    s.samples[i] = static_cast<float>(f(t, static_cast<double>(i) / static_cast<double>(n)));
  }
  return s;
}

// A quick attack then an exponential decay, so effects start crisp and never click.
double envelope(double t, double attack, double decay) {
  const double a = t < attack ? t / attack : 1.0;
  return a * std::exp(-t / decay);
}

// Deterministic noise for the hit: the same sound every run.
double noise(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
}

}  // namespace

Sound Synth::laser() {
  // A falling square-ish buzz.
  double phase = 0;
  return render(kLaserSeconds, [phase](double t, double p) mutable {
    const double freq = 880 - 500 * p;
    phase += freq / kSampleRate;
    const double sq = std::sin(kTau * phase) > 0 ? 1.0 : -1.0;
    return 0.25 * sq * envelope(t, 0.004, 0.08);
  });
}

Sound Synth::pickup() {
  double phase = 0;
  return render(kPickupSeconds, [phase](double t, double p) mutable {
    phase += (600 + 900 * p) / kSampleRate;
    return 0.35 * std::sin(kTau * phase) * envelope(t, 0.003, 0.05);
  });
}

Sound Synth::coin() {
  // Two bell tones a fourth apart, the second after 60 ms.
  return render(kCoinSeconds, [](double t, double) {
    const double a = std::sin(kTau * 988 * t) * envelope(t, 0.002, 0.08);
    const double b = t > 0.06 ? std::sin(kTau * 1319 * (t - 0.06)) * envelope(t - 0.06, 0.002, 0.12) : 0.0;
    return 0.3 * (a + b);
  });
}

Sound Synth::purchase() {
  // A rising major arpeggio.
  return render(kPurchaseSeconds, [](double t, double) {
    const double notes[3] = {523.25, 659.25, 783.99};
    double v = 0;
    for (int i = 0; i < 3; ++i) {
      const double start = 0.1 * i;
      if (t >= start) v += std::sin(kTau * notes[i] * (t - start)) * envelope(t - start, 0.003, 0.12);
    }
    return 0.22 * v;
  });
}

Sound Synth::hit() {
  std::uint32_t state = 12345;
  return render(kHitSeconds, [state](double t, double) mutable {
    const double thump = std::sin(kTau * (120 - 200 * t) * t);
    return (0.35 * noise(state) + 0.45 * thump) * envelope(t, 0.001, 0.05);
  });
}

Sound Synth::levelEnd() {
  return render(kLevelEndSeconds, [](double t, double) {
    const double notes[4] = {523.25, 659.25, 783.99, 1046.5};
    double v = 0;
    for (int i = 0; i < 4; ++i) {
      const double start = 0.15 * i;
      if (t >= start)
        v += std::sin(kTau * notes[i] * (t - start)) * envelope(t - start, 0.005, i == 3 ? 0.4 : 0.15);
    }
    return 0.2 * v;
  });
}

namespace {

// The effects by name, with their lengths, for `all`, `frames` and `make`.
using Maker = Sound (*)();
struct Effect {
  const char* name;
  double seconds;
  Maker make;
};
constexpr Effect kEffects[] = {
    {"laser", kLaserSeconds, Synth::laser}, {"pickup", kPickupSeconds, Synth::pickup},
    {"coin", kCoinSeconds, Synth::coin},    {"purchase", kPurchaseSeconds, Synth::purchase},
    {"hit", kHitSeconds, Synth::hit},       {"levelEnd", kLevelEndSeconds, Synth::levelEnd}};

}  // namespace

std::map<std::string, Sound> Synth::all() {
  // Each sound is its own pure function of time, so they are rendered side by side: some
  // 10 ms of one core at start-up. A page without cross-origin isolation has no threads.
  std::vector<Sound> made(std::size(kEffects));
#ifdef __EMSCRIPTEN__
  for (size_t i = 0; i < made.size(); ++i) made[i] = kEffects[i].make();
#else
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < made.size(); ++i) helpers.emplace_back([&made, i] { made[i] = kEffects[i].make(); });
  made[0] = kEffects[0].make();
  for (std::thread& h : helpers) h.join();
#endif
  std::map<std::string, Sound> out;
  for (size_t i = 0; i < made.size(); ++i) out.emplace(kEffects[i].name, std::move(made[i]));
  return out;
}

std::map<std::string, size_t> Synth::frames() {
  std::map<std::string, size_t> out;
  for (const Effect& e : kEffects) out.emplace(e.name, framesOf(e.seconds));
  return out;
}

Sound Synth::make(std::string_view name) {
  for (const Effect& e : kEffects)
    if (name == e.name) return e.make();
  return {};
}

}  // namespace engine::audio
