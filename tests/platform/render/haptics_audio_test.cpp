// Haptics through the static accessors into a recorder, the enable switch, and audio that mixes
// without a device, goes silent with the listener off and never waits on the game thread.
#include <cmath>
#include <cstdlib>

#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"
#include "platform/haptics/haptics.h"
#include "render_fixture.h"

namespace rf {
namespace {

// Each test gets its own host and an empty recorder. The host owns the system and the system owns
// the backend, so the plain pointer kept here is only good for as long as the host lives.
class HapticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<HapticsRecorder>();
    // The address has to be taken before the move on the next line, which leaves backend null.
    recorder = backend.get();
    host.Add(std::make_unique<HapticsSystem>(std::move(backend)));
  }
  Host host;
  HapticsRecorder* recorder = nullptr;
};

TEST_F(HapticsTest, PresetsAndPatternsReachTheDevice) {
  Haptics::Play(HapticPreset::Success);
  Haptics::Play(HapticPreset::Selection);
  Haptics::PlayConstant(0.5f, 0.1f, 0.2f);
  // Four frames of 1/60 s are about 67 ms, longer than the 50 ms window, so the second constant is
  // not held back by the first.
  for (int i = 0; i < 4; ++i) host.Frame();  // past the coalescing window
  // Both out-of-range values are pulled into 0 to 1: 3.0 is recorded as 1.0 and -1.0 as 0.0, while
  // 0.2 passes unchanged.
  Haptics::PlayConstant(3.0f, -1.0f, 0.2f);
  Haptics::PlayConstant(0.5f, 0.5f, 0.0f);  // nothing to play
  Haptics::Stop();
  // Six calls leave five entries, because the constant of zero length is dropped before it reaches
  // the backend.
  ASSERT_EQ(recorder->entries.size(), 5u);
  EXPECT_EQ(recorder->entries[0].preset, HapticPreset::Success);
  EXPECT_EQ(recorder->entries[0].pattern, PresetPattern(HapticPreset::Success));
  EXPECT_EQ(recorder->entries[1].preset, HapticPreset::Selection);
  EXPECT_EQ(recorder->entries[2].pattern, (HapticPattern{0.5f, 0.1f, 0.2f}));
  EXPECT_FALSE(recorder->entries[2].preset.has_value());
  EXPECT_EQ(recorder->entries[3].pattern, (HapticPattern{1.0f, 0.0f, 0.2f})) << "clamped";
  EXPECT_TRUE(recorder->entries[4].stop);
}

TEST_F(HapticsTest, DisablingStopsAndSilencesUntilEnabledAgain) {
  Haptics::SetEnabled(false);
  EXPECT_FALSE(Haptics::Enabled());
  Haptics::Play(HapticPreset::Failure);
  Haptics::PlayConstant(0.25f, 0.22f, 0.2f);
  // The single entry is the stop sent by the switch itself, even though nothing had been played;
  // the preset and the constant asked for afterwards leave no trace.
  ASSERT_EQ(recorder->entries.size(), 1u);
  EXPECT_TRUE(recorder->entries[0].stop);
  Haptics::SetEnabled(true);
  Haptics::Play(HapticPreset::MediumImpact);
  EXPECT_EQ(recorder->entries.back().preset, HapticPreset::MediumImpact);
}

// A hit every physics step would be a constant buzz on a phone: one play per channel and window,
// and the strongest request of a window is the one that plays when it ends.
TEST_F(HapticsTest, RequestsCoalescePerChannelAndTheStrongestWins) {
  for (int frame = 0; frame < 12; ++frame) {  // 12 frames of 1/60 s: 0.2 s
    Haptics::Play(HapticPreset::Selection);
    Haptics::Play(HapticPreset::Selection);
    // The 0.9 comes in frame 1, inside the window opened by frame 0, so it has to wait. The 0.3
    // requests of the next frames must not replace it before the window ends.
    Haptics::PlayConstant(frame == 1 ? 0.9f : 0.3f, 0.5f, 0.1f);
    host.Frame();
  }
  int selections = 0, constants = 0;
  for (const auto& e : recorder->entries) {
    selections += e.preset == HapticPreset::Selection;
    // Nothing calls for a stop in this test, so an entry without a preset can only be one of the
    // constants.
    constants += !e.preset.has_value();
  }
  // 0.2 s holds four windows of 50 ms; the bounds allow one play more or less for where the frames
  // fall.
  EXPECT_GE(selections, 3);
  EXPECT_LE(selections, 5) << "at most one every 50 ms, not 24";
  EXPECT_LE(constants, 5);
  ASSERT_GE(recorder->entries.size(), 2u);
  bool strongest_played = false;
  for (const auto& e : recorder->entries) strongest_played |= e.pattern.amplitude == 0.9f;
  EXPECT_TRUE(strongest_played) << "a stronger request within the window is not lost";

  for (int i = 0; i < 4; ++i) host.Frame();  // let the last waiting requests play
  // Cleared only after the waiting requests have drained, otherwise a late one would be counted
  // among the entries below.
  recorder->entries.clear();
  Haptics::Play(HapticPreset::Success);
  Haptics::Play(HapticPreset::Failure);
  // No frame has run since the two calls, so both presets must have played at once.
  EXPECT_EQ(recorder->entries.size(), 2u) << "channels do not hold each other back";
  Haptics::PlayPattern(haptic_patterns::kMerge);
  // With these frames the pattern is recorded whether it plays at once or waits for a window. A
  // count of three then also shows that nothing plays twice.
  for (int i = 0; i < 4; ++i) host.Frame();
  ASSERT_EQ(recorder->entries.size(), 3u);
  EXPECT_EQ(recorder->entries[2].pattern, haptic_patterns::kMerge);
}

TEST_F(HapticsTest, StopAndDisableDropWaitingRequests) {
  Haptics::Play(HapticPreset::MediumImpact);
  Haptics::Play(HapticPreset::MediumImpact);  // waits for the window
  Haptics::SetEnabled(false);
  // Six frames are 100 ms, twice the window, so a second impact that was still waiting would have
  // played by now. What remains is the first impact and the stop.
  for (int i = 0; i < 6; ++i) host.Frame();
  ASSERT_EQ(recorder->entries.size(), 2u);
  EXPECT_TRUE(recorder->entries[1].stop);
}

// With no module to hold the setting, both switches still read as enabled after being turned off,
// and the play calls do nothing.
TEST(HapticsWithoutModuleTest, AccessorsAreSafeWithoutAHostModule) {
  Host host;
  Haptics::Play(HapticPreset::Success);
  Haptics::SetEnabled(false);
  EXPECT_TRUE(Haptics::Enabled());
  Audio::Play(Sfx::Shot);
  Audio::SetListenerEnabled(false);
  EXPECT_TRUE(Audio::ListenerEnabled());
}

// A plain sum of squares, not a mean, so it grows with the length of the buffer. It is zero for an
// empty or silent one, and samples of opposite sign do not cancel out.
float Energy(const std::vector<float>& samples) {
  double sum = 0;
  for (float s : samples) sum += double(s) * s;
  return float(sum);
}

TEST(MixerTest, EffectsAreShortBoundedAndDeterministic) {
  for (int i = 0; i < static_cast<int>(Sfx::Count); ++i) {
    const Sfx sfx = static_cast<Sfx>(i);
    const auto clip = Synthesize(sfx, 48000);
    SCOPED_TRACE(SfxName(sfx));
    // 48000 / 50 is 960 samples, so a clip lasts longer than 20 ms.
    EXPECT_GT(clip.size(), 48000u / 50);
    EXPECT_LT(clip.size(), 48000u);  // under a second
    EXPECT_GT(Energy(clip), 1.0f);
    // ASSERT ends the test at the first sample out of range instead of reporting thousands of
    // them.
    for (float s : clip) ASSERT_LE(std::abs(s), 1.0f);
    // Compared sample for sample, so any noise in an effect has to come out the same on each call.
    EXPECT_EQ(clip, Synthesize(sfx, 48000));
    EXPECT_NEAR(clip.back(), 0.0f, 1e-3f) << "ends without a click";
  }
}

TEST(MixerTest, QueuedEffectsMixAndMutingSilencesAtOnce) {
  Mixer mixer(48000);
  // Two floats per frame, left then right, for 1024 frames.
  std::vector<float> out(2 * 1024);
  mixer.Mix(out.data(), 1024);
  EXPECT_EQ(Energy(out), 0.0f);
  ASSERT_TRUE(mixer.Queue(Sfx::WallBreak, 1.0f));
  ASSERT_TRUE(mixer.Queue(Sfx::Coin, 1.0f));
  mixer.Mix(out.data(), 1024);
  EXPECT_GT(Energy(out), 1.0f);
  // 1024 frames are about 21 ms, and both clips run longer than that, so their voices are still
  // active after one mix.
  EXPECT_EQ(mixer.ActiveVoices(), 2);
  for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]) << "centred";
  mixer.SetMuted(true);
  // Queued while muted: this shot must be gone after the unmute, just like the two clips that were
  // cut off.
  mixer.Queue(Sfx::Shot, 1.0f);
  mixer.Mix(out.data(), 1024);
  EXPECT_EQ(Energy(out), 0.0f);
  mixer.SetMuted(false);
  mixer.Mix(out.data(), 1024);
  EXPECT_EQ(Energy(out), 0.0f) << "clips cut by the mute do not come back";
}

TEST(MixerTest, AFullQueueDropsInsteadOfWaitingAndVoicesAreStolen) {
  Mixer mixer(48000);
  int accepted = 0;
  // Nothing mixes during the loop, so the queue is never drained and the last ten requests are
  // refused; each true adds one.
  for (int i = 0; i < Mixer::kQueue + 10; ++i) accepted += mixer.Queue(Sfx::Hit, 1.0f);
  EXPECT_EQ(accepted, Mixer::kQueue);
  std::vector<float> out(2 * 256);
  mixer.Mix(out.data(), 256);
  // One mix takes the whole queue but keeps no more than kVoices playing. Reaching that number
  // needs a queue at least as long as the voice count.
  EXPECT_EQ(mixer.ActiveVoices(), Mixer::kVoices);
  for (float s : out) ASSERT_LE(std::abs(s), 1.0f) << "many voices stay within range";
  EXPECT_TRUE(mixer.Queue(Sfx::Hit, 1.0f)) << "the ring is free again";
}

class AudioTest : public testing::RenderTest {};

TEST_F(AudioTest, TheListenerSwitchFollowsTheCamerasListener) {
  ASSERT_TRUE(LoadNodes(R"([{"name": "Camera", "components": [{"type": "AudioListener"}]}])"));
  AudioSystem* audio = host->Get<AudioSystem>();
  EXPECT_TRUE(Audio::ListenerEnabled());
  Find("Camera")->GetComponent<AudioListener>()->SetEnabled(false);
  EXPECT_FALSE(audio->ListenerEnabled());
  Audio::Play(Sfx::Shot);
  EXPECT_EQ(audio->PlaysThisFrame(), 0) << "nothing plays while the listener is off";
  // The empty scene takes the disabled listener away, and the off state must not outlive it.
  ASSERT_TRUE(LoadNodes("[]"));
  EXPECT_TRUE(audio->ListenerEnabled()) << "a scene without listeners is heard";
  // No frame runs between these calls, so all five fall under the same cap and three are dropped.
  for (int i = 0; i < 5; ++i) Audio::Play(Sfx::Merge);
  EXPECT_EQ(audio->PlaysThisFrame(), 2) << "a burst of one effect in one frame is capped";
}

TEST(AudioRateTest, ShotsAreHeardAtMostEveryFiftyMillisecondsAndJinglesPass) {
  Host host;
  AudioSystem* audio = host.Add(std::make_unique<AudioSystem>(false));
  // Switched on before the first play so that the record covers the whole run.
  audio->SetRecording(true);
  for (int frame = 0; frame < 30; ++frame) {  // half a second, six guns firing every frame
    for (int gun = 0; gun < 6; ++gun) Audio::Play(Sfx::Shot);
    Audio::Play(Sfx::Merge);
    host.Frame();
  }
  int shots = 0, merges = 0;
  for (const PlayedSfx& p : audio->Recorded()) {
    shots += p.sfx == Sfx::Shot;
    merges += p.sfx == Sfx::Merge;
  }
  // Half a second holds ten windows of 50 ms, so about ten of the 180 requested shots get through.
  // The single merge of each frame passes every time.
  EXPECT_GE(shots, 8);
  EXPECT_LE(shots, 11);
  EXPECT_EQ(merges, 30);
  // Plays of one frame may carry the same time, so the times need only never go back.
  for (size_t i = 1; i < audio->Recorded().size(); ++i)
    ASSERT_GE(audio->Recorded()[i].time, audio->Recorded()[i - 1].time);
}

TEST(AudioDeviceTest, TheDummyDriverOpensPlaysAndClosesCleanly) {
  // SDL chooses its driver from this variable when audio is opened, so it must be set before the
  // system is built. It is unset at the end so that later tests in the process do not inherit it.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Host host;
  AudioSystem* audio = host.Add(std::make_unique<AudioSystem>(true));
  ASSERT_TRUE(audio->HasDevice());
  for (int i = 0; i < 20; ++i) {
    audio->Play(static_cast<Sfx>(i % static_cast<int>(Sfx::Count)));
    host.Frame();
  }
  unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioDeviceTest, NoDeviceIsLoggedAndSilent) {
  log::StartCapture();
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    // The inner block destroys the system before the log is read, so anything logged while closing
    // is counted too.
    AudioSystem audio(true);
    EXPECT_FALSE(audio.HasDevice());
    audio.Play(Sfx::Coin);  // accepted, unheard
  }
  unsetenv("SDL_AUDIODRIVER");
  // Opening, playing and closing together may warn once at most.
  EXPECT_LE(log::CountCaptured(LogLevel::Warning, "audio:"), 1);
  log::StopCapture();
}

}  // namespace
}  // namespace rf
