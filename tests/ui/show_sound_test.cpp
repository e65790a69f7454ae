#include "ui/show_sound.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/ui/ui_canvas.h"

#include "support/world_fixture.h"

namespace reach::game {
namespace {

class ShowSoundTest : public reach::testing::WorldTest {
 protected:
  void MakePanel(float alpha) {
    world().Build([&](World&) {
      GameObject* panel = Make("Panel");
      group = panel->AddComponent<CanvasGroup>();
      group->SetAlpha(alpha);
      source = panel->AddComponent<AudioSource>();
      source->SetPlayOnAwake(false);
      source->SetClip(clip.get());
      panel->AddComponent<ShowSound>();
    });
    Step();
  }
  std::unique_ptr<AudioClip> clip = AudioClip::Tone(220, 10);
  CanvasGroup* group = nullptr;
  AudioSource* source = nullptr;
};

// Shown by a fade from 0: once as it starts to appear, not again while it
// stays up or fades further in, and again after it has gone and comes back.
TEST_F(ShowSoundTest, PlaysEachTimeThePanelStartsToAppear) {
  MakePanel(0);
  Step(10);
  EXPECT_FALSE(source->isPlaying());
  group->SetAlpha(0.1f);
  Step();
  ASSERT_TRUE(source->isPlaying());
  group->SetAlpha(1);
  StepSeconds(0.5);
  EXPECT_GT(source->time(), 0.45f) << "played again while showing";
  group->SetAlpha(0);
  Step();
  source->Stop();
  group->SetAlpha(0.3f);
  Step();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_LT(source->time(), 0.1f);
}

// A panel that starts the scene showing is no news.
TEST_F(ShowSoundTest, APanelShownFromTheStartIsSilent) {
  MakePanel(1);
  Step(10);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace reach::game
