/*
 * Checks the synthesised effects as plain sample data, then the service that plays them as voices.
 * The service tests start voices by name and use them up either by mixing into a buffer or by
 * running engine frames, so they can count voices without listening to anything. The mute setting
 * lives in the preferences, which are shared between services.
 */
#include "engine/audio/Audio.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"

using engine::audio::AudioService;
using engine::audio::kSampleRate;
using engine::audio::Synth;

namespace {

class Audio : public ::testing::Test {
 protected:
  void SetUp() override { engine::prefs().clear(); }
  engine::Engine e;
  AudioService& audio = e.addService<AudioService>(false);
};

TEST(SynthEffects, ShortAudibleAndWithinRange) {
  for (const auto& [name, s] : Synth::all()) {
    EXPECT_GT(s.seconds(), 0.05) << name;
    EXPECT_LT(s.seconds(), 1.5) << name;
    float peak = 0;
    for (float v : s.samples) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.05f) << name;
    EXPECT_LE(peak, 1.0f) << name;
    // Ends quietly: no click when the voice stops.
    EXPECT_LT(std::abs(s.samples.back()), 0.05f) << name;
  }
}

// A run without output knows every length without rendering; one effect made by name is
// the same as in the full set.
TEST(SynthEffects, LengthsAndOneByNameMatchTheRenderedSet) {
  const auto all = Synth::all();
  const auto frames = Synth::frames();
  ASSERT_EQ(frames.size(), all.size());
  for (const auto& [name, s] : all) {
    // Stops here on a missing name, because at() below would throw.
    ASSERT_TRUE(frames.count(name)) << name;
    EXPECT_EQ(frames.at(name), s.samples.size()) << name;
    EXPECT_EQ(Synth::make(name).samples, s.samples) << name;
  }
  EXPECT_TRUE(Synth::make("nothing").samples.empty());
}

TEST_F(Audio, VoicesMixAndEnd) {
  const auto coin = Synth::coin();
  audio.play("coin");
  audio.play("coin", 0.5f);
  std::vector<float> out(256);
  audio.mix(out.data(), out.size());
  // Both voices play the same samples, at volumes 1 and 0.5, so they add up to 1.5 times the
  // effect. A sample of 0.8 would give 1.2 and is clipped to 1.
  for (size_t i = 0; i < out.size(); ++i)
    EXPECT_NEAR(out[i], std::clamp(coin.samples[i] * 1.5f, -1.0f, 1.0f), 1e-6f);
  // The first 256 samples are already spent, so a buffer of the effect's full length outlasts both
  // voices.
  std::vector<float> rest(coin.samples.size());
  audio.mix(rest.data(), rest.size());
  EXPECT_EQ(audio.voiceCount(), 0u);
}

TEST_F(Audio, MuteIsSavedAndSilences) {
  audio.setMuted(true);
  EXPECT_EQ(engine::prefs().getInt(engine::audio::kMuteKey), 1);
  audio.play("laser");
  EXPECT_EQ(audio.voiceCount(), 0u);
  // A muted request counts as a play even though it starts no voice.
  EXPECT_EQ(audio.playCount(), 1u);
  AudioService again(false);
  EXPECT_TRUE(again.muted());
  audio.setMuted(false);
  audio.play("laser");
  EXPECT_EQ(audio.voiceCount(), 1u);
}

TEST_F(Audio, HeadlessVoicesRunOutInRealTimeAndPauseFollowsTheApp) {
  audio.play("pickup");
  for (int i = 0; i < 30; ++i) e.frame(1.0 / 60);  // 0.5 s, longer than the effect
  EXPECT_EQ(audio.voiceCount(), 0u);
  e.appPaused();
  EXPECT_TRUE(audio.paused());
  e.appResumed();
  EXPECT_FALSE(audio.paused());
}

TEST_F(Audio, UnknownNamesAndVoiceCap) {
  audio.play("nothing");
  EXPECT_EQ(audio.playCount(), 0u);
  for (int i = 0; i < 100; ++i) audio.play("hit");
  EXPECT_LE(audio.voiceCount(), 24u);
}

}  // namespace
