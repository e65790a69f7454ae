// A button's click sound: one flat voice per click, none once disabled.

#include "engine/audio/audio_button_sound.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/ui_button.h"

#include "support/world_fixture.h"

namespace reach::testing {
namespace {

using ButtonSoundTest = WorldTest;

// Builds a button with a sound beside it, clicks it through its own click event and counts the
// voices playing in the audio system, first enabled and then disabled.
TEST_F(ButtonSoundTest, EachClickPlaysTheClipUntilDisabled) {
  auto clip = AudioClip::Tone(880, 0.05f);
  Button* button = nullptr;
  ButtonSound* sound = nullptr;
  world().Build([&](World&) {
    GameObject* go = Make("button");
    button = go->AddComponent<Button>();
    sound = go->AddComponent<ButtonSound>();
    sound->clip = clip.get();
  });
  AudioSystem& audio = *world().GetSystem<AudioSystem>();
  button->onClick().Invoke();
  button->onClick().Invoke();
  // Both clicks sound together; the second does not cut off the first.
  EXPECT_EQ(audio.PlayingCount(), 2);
  // Ten frames are about 0.17 s, longer than the 0.05 s clip.
  Step(10);
  EXPECT_EQ(audio.PlayingCount(), 0) << "short clicks end";
  sound->SetEnabled(false);
  button->onClick().Invoke();
  EXPECT_EQ(audio.PlayingCount(), 0);
}

}  // namespace
}  // namespace reach::testing
