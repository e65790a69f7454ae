// The window's mixer: tones and sampled clips, looping and ending, and the
// SDL device where one can be opened.

#include "app/window_audio.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace reach::app {
namespace {

// MixInto adds to interleaved stereo, so frame f sits at out[2 * f] and out[2 * f + 1]. 480 frames
// at 48 kHz last 0.01 s, one full period at 100 Hz, which is where position ends. At frame 120 the
// sine is 1, and the tone's peak of 0.2 lands on the 0.5 already there.
TEST(WindowAudio, MixesTonesAndSampledClipsOnTopOfWhatIsThere) {
  std::vector<float> out(2 * 480, 0.5f);
  MixVoice tone;
  tone.frequency = 100;  // a period of 480 frames at 48 kHz
  ASSERT_TRUE(MixInto(tone, out.data(), 480, 48000));
  EXPECT_NEAR(tone.position, 0.01, 1e-9);
  EXPECT_FLOAT_EQ(out[0], 0.5f) << "sin(0) adds nothing";
  EXPECT_NEAR(out[2 * 120], 0.5f + 0.2f, 1e-3) << "a quarter period: the peak";
  EXPECT_FLOAT_EQ(out[2 * 120], out[2 * 120 + 1]) << "both channels";

  const std::vector<float> samples = {0.1f, 0.2f, 0.3f, 0.4f};  // two stereo frames
  std::vector<float> mixed(2 * 3, 0.0f);
  // At level 0.5 the first sample gives 0.1 * 0.5 = 0.05 and the last 0.4 * 0.5 = 0.2; the third
  // frame has no sample left and keeps its 0.
  MixVoice once{samples.data(), 2, 0, 0, 0.5f, false};
  EXPECT_FALSE(MixInto(once, mixed.data(), 3, 48000)) << "ends after its two frames";
  EXPECT_FLOAT_EQ(mixed[0], 0.05f);
  EXPECT_FLOAT_EQ(mixed[3], 0.2f);
  EXPECT_FLOAT_EQ(mixed[4], 0.0f);

  std::vector<float> looped(2 * 3, 0.0f);
  MixVoice loop{samples.data(), 2, 0, 0, 1.0f, true};
  EXPECT_TRUE(MixInto(loop, looped.data(), 3, 48000));
  EXPECT_FLOAT_EQ(looped[4], 0.1f) << "wraps to the first frame";
}

// Only the far side is turned down; the near one stays at 1. At pan 0.5 the left gets 0.541, which
// is sqrt(2) * cos(67.5 degrees) and not a straight half, and a pan of 3 acts like 1.
TEST(WindowAudio, PanKeepsTheCentreAtFullLevelAndSilencesTheFarSide) {
  const std::vector<float> one = {1.0f, 1.0f};  // a single stereo frame
  const struct {
    float pan, left, right;
  } cases[] = {{0, 1, 1}, {1, 0, 1}, {-1, 1, 0}, {0.5f, 0.541f, 1}, {3, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pan);
    std::vector<float> out(2, 0.0f);
    MixVoice v{one.data(), 1, 0, 0, 1.0f, false, c.pan};
    MixInto(v, out.data(), 1, 48000);
    EXPECT_NEAR(out[0], c.left, 1e-3);
    EXPECT_NEAR(out[1], c.right, 1e-3);
  }
}

TEST(WindowAudio, OpensAnOutputDeviceOrSaysWhyNot) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  std::unique_ptr<AudioBackend> audio = OpenSdlAudio(error);
  // Cleared before the skip below can leave the test, so later tests don't inherit the dummy
  // driver.
  unsetenv("SDL_AUDIODRIVER");
  if (!audio) {
    EXPECT_FALSE(error.empty());
    GTEST_SKIP() << "no audio device: " << error;
  }
  std::unique_ptr<AudioClip> tone = AudioClip::Tone(440, 0.1f);
  audio->Start(1, *tone, 1.0f, false);
  audio->SetVolume(1, 0.5f);
  audio->Stop(1);
  audio->Stop(2);  // unknown voices are ignored
}

}  // namespace
}  // namespace reach::app
