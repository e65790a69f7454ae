// Footsteps: one step sound per stride walked on the ground, the clips in
// turn; none in the air, and none when the body is moved far at once.

#include "engine/audio/audio_footsteps.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/time.h"

#include "support/physics_fixture.h"

namespace reach::testing {
namespace {

// Walks across at `speed` m/s, under gravity when airborne.
struct Stroll : Component {
  Vector3 speed{0, 0, 0};
  float fall = 0;
  void FixedUpdate() override {
    auto* cc = GetComponent<CharacterController>();
    const float dt = Time::deltaTime();
    fall = cc->isGrounded() ? -1.0f : fall - 9.81f * dt;
    cc->Move(Vector3{speed.x, fall, speed.z} * dt);
  }
};

struct Heard : AudioBackend {
  std::vector<int>* frequencies;
  explicit Heard(std::vector<int>* out) : frequencies(out) {}
  void Start(AudioVoiceId, const AudioClip& clip, float, bool) override {
    frequencies->push_back(static_cast<int>(clip.frequency()));
  }
  void Stop(AudioVoiceId) override {}
  void SetVolume(AudioVoiceId, float) override {}
  void SetLoop(AudioVoiceId, bool) override {}
};

class FootstepsTest : public PhysicsTest {
 protected:
  std::unique_ptr<AudioClip> left_ = AudioClip::Tone(100, 0.1f),
                             right_ = AudioClip::Tone(200, 0.1f);
  std::vector<int> heard_;
  Stroll* stroll_ = nullptr;
  GameObject* player_ = nullptr;

  void SetUp() override {
    Floor();
    world().Build([&](World&) {
      player_ = MakeAt("player", {0, 1.1f, 0});
      player_->AddComponent<CharacterController>();
      player_->AddComponent<AudioSource>();
      stroll_ = player_->AddComponent<Stroll>();
      auto* steps = player_->AddComponent<Footsteps>();
      steps->clips = {Ref<AudioClip>(left_.get()), Ref<AudioClip>(right_.get())};
      steps->stride = 1.5f;
    });
    world().GetSystem<AudioSystem>()->SetBackend(std::make_unique<Heard>(&heard_));
    StepFixed(20);  // settle onto the floor
  }
};

TEST_F(FootstepsTest, OneStepPerStrideOnTheGroundClipsInTurn) {
  ASSERT_TRUE(heard_.empty()) << "standing still is silent";
  stroll_->speed = {2, 0, 0};
  StepFixed(125);  // 2.5 s: 5 m, three whole strides
  EXPECT_EQ(heard_, (std::vector<int>{100, 200, 100}));
}

TEST_F(FootstepsTest, SilentInTheAirAndAfterATeleport) {
  player_->transform().SetPosition({30, 1.1f, 0});  // off the floor's edge, falling
  stroll_->speed = {2, 0, 0};
  StepFixed(40);
  EXPECT_TRUE(heard_.empty()) << "no steps while falling";

  player_->transform().SetPosition({0, 1.1f, 0});
  stroll_->speed = {0, 0, 0};
  StepFixed(20);
  player_->transform().SetPosition({10, 1.1f, 0});  // ten metres in one frame
  StepFixed(2);
  EXPECT_TRUE(heard_.empty()) << "a jump across the map is not a step";
}

// The monster walks the navigation mesh with no controller: it steps by
// distance alone.
TEST_F(FootstepsTest, AnObjectWithoutAControllerStepsAsItMoves) {
  GameObject* walker = nullptr;
  world().Build([&](World&) {
    walker = MakeAt("walker", {0, 0, 5});
    walker->AddComponent<AudioSource>();
    auto* steps = walker->AddComponent<Footsteps>();
    steps->clips = {Ref<AudioClip>(right_.get())};
    steps->stride = 1.5f;
  });
  StepFixed(5);
  ASSERT_TRUE(heard_.empty());
  for (int i = 0; i < 125; ++i) {  // 2 m/s for 2.5 s: three whole strides
    walker->transform().SetPosition(walker->transform().position() + Vector3{2 * kStep, 0, 0});
    StepFixed();
  }
  EXPECT_EQ(heard_, (std::vector<int>{200, 200, 200}));
}

}  // namespace
}  // namespace reach::testing
