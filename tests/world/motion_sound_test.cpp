#include "world/motion_sound.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/transform.h"
#include "engine/core/tween.h"

#include "support/world_fixture.h"

namespace reach::game {
namespace {

class MotionSoundTest : public reach::testing::WorldTest {
 protected:
  void MakePart(bool loop) {
    world().Build([&](World&) {
      part = Make("Door");
      source = part->AddComponent<AudioSource>();
      source->SetPlayOnAwake(false);
      source->SetLoop(loop);
      source->SetClip(hum.get());
      sound = part->AddComponent<MotionSound>();
      sound->stopClip = thud.get();
    });
    Step();
  }
  AudioSystem& audio() { return *world().GetSystem<AudioSystem>(); }
  std::unique_ptr<AudioClip> hum = AudioClip::Tone(60, 20);
  std::unique_ptr<AudioClip> thud = AudioClip::Tone(80, 5);
  GameObject* part = nullptr;
  AudioSource* source = nullptr;
  MotionSound* sound = nullptr;
};

// A slide up and back down (two legs, one motion): the hum starts with it,
// runs through the turn, stops at rest and the thud plays once.
TEST_F(MotionSoundTest, ALoopRunsWhileThePartMovesAndTheStopClipEndsIt) {
  MakePart(true);
  Step(10);
  EXPECT_FALSE(source->isPlaying()) << "standing still is not a move";
  Tween::MoveY(part->transform(), 3, 1);
  StepSeconds(0.5);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(sound->moving());
  StepSeconds(0.55);
  Tween::MoveY(part->transform(), 0, 1);
  StepSeconds(0.9);
  EXPECT_TRUE(source->isPlaying()) << "the turn between the legs is not a rest";
  EXPECT_GT(source->time(), 1.8f) << "restarted at the turn";
  StepSeconds(0.2 + MotionSound::kRestSeconds);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(sound->moving());
  EXPECT_EQ(audio().PlayingCount(source->handle()), 1) << "the thud";
  StepSeconds(1);
  EXPECT_EQ(audio().PlayingCount(source->handle()), 1) << "one thud only";
}

// A one-shot creak plays out after the part stops; a turn alone counts as
// moving.
TEST_F(MotionSoundTest, AOneShotPlaysOnFromTheFirstMoveAndATurnCounts) {
  MakePart(false);
  Tween::RotateY(part->transform(), 90, 0.5f);
  Step();
  Step();
  EXPECT_TRUE(source->isPlaying());
  StepSeconds(0.5 + MotionSound::kRestSeconds + 0.1);
  EXPECT_FALSE(sound->moving());
  EXPECT_TRUE(source->isPlaying()) << "a creak is not cut off at rest";
}

}  // namespace
}  // namespace reach::game
