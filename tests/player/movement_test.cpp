// Walking, jumping, looking and crouching on real physics: a static floor,
// the player as a character controller with its body pivot and camera.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/input/joystick.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"

#include "player/camera_movement.h"
#include "player/first_person_controller.h"
#include "player/player_detection_system.h"
#include "player/player_event.h"
#include "support/world_fixture.h"

namespace reach::game::testing {
namespace {

// Drives the player's movement and look components on a physics floor and compares the motion with
// figures worked out by hand. Build assembles floor, player, body pivot, camera and joystick, with
// one Joystick shared by both components; Settle then steps until the controller is grounded,
// which the tests need before they measure. Input is queued or set on the world and takes effect
// in the following step. Steps are as long as the fixed physics step, so step counts convert
// directly to seconds: 50 steps are one second.
constexpr float kStep = 0.02f;
constexpr float kStandJump = 8;

// Degrees in (-180, 180].
float Signed(float degrees) {
  // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough: 270
  // becomes -90, and -180 becomes 180.
  float d = std::fmod(degrees, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

class MovementTest : public reach::testing::WorldTest {
 protected:
  MovementTest() {
    world().SetFixedDeltaTime(kStep);
    input().SetScreenSize(1921, 1080);  // odd: the half is 960 in whole pixels
  }

  // The rig stands on a floor whose top is y = 0. `setup` runs inside the
  // build, before anything awakes.
  template <class Setup>
  void Build(Setup setup) {
    world().Build([&](World&) {
      floor = Make("Floor")->AddComponent<BoxCollider>();
      floor->transform().SetPosition({0, -0.5f, 0});
      floor->SetSize({40, 1, 40});

      player = Make("Player");
      player->SetTag("Player");
      // Half the 1.5 height is 0.75, so the capsule starts 0.08 above the floor and has to settle
      // first.
      player->transform().SetPosition({0, 0.83f, 0});
      controller = player->AddComponent<CharacterController>();
      controller->SetHeight(1.5f);
      controller->SetRadius(0.5f);
      pivot = &Make("Body", &player->transform())->transform();
      GameObject* eye = Make("Camera", pivot);
      eye->SetTag("MainCamera");
      eye->AddComponent<Camera>();
      source = player->AddComponent<AudioSource>();
      source->SetPlayOnAwake(false);

      stick = Make("Joystick")->AddComponent<Joystick>();
      movement = player->AddComponent<FirstPersonController>();
      movement->joy = stick;
      movement->m_JumpSpeed = kStandJump;
      movement->m_JumpSound = jump_sound.get();
      movement->m_LandSound = land_sound.get();
      look = player->AddComponent<CameraMovement>();
      look->joy = stick;
      // Runs last, so a test can change any part of the finished rig, as the crumbling-tile test
      // does with the floor.
      setup();
    });
  }
  void Build() {
    Build([] {});
  }

  void StepFixed(int steps = 1) { Step(steps, kStep); }
  // Until the player stands on the floor.
  void Settle() {
    StepFixed(10);
    ASSERT_TRUE(controller->isGrounded());
  }
  Input& input() { return world().input(); }
  float Yaw() const { return Signed(player->transform().eulerAngles().y); }
  float Pitch() const { return Signed(player->transform().eulerAngles().x); }

  // The clips belong to the fixture, not the world, so they outlive the worlds that some tests
  // replace. Two separate objects let a pointer comparison tell which sound was set.
  std::unique_ptr<AudioClip> jump_sound = AudioClip::Tone(440, 0.2f);
  std::unique_ptr<AudioClip> land_sound = AudioClip::Tone(220, 0.2f);
  BoxCollider* floor = nullptr;
  GameObject* player = nullptr;
  CharacterController* controller = nullptr;
  Transform* pivot = nullptr;
  AudioSource* source = nullptr;
  Joystick* stick = nullptr;
  FirstPersonController* movement = nullptr;
  CameraMovement* look = nullptr;
};

TEST_F(MovementTest, FullStickWalksTenTimesTheHorizontalPartOfTheView) {
  struct Case {
    const char* name;
    Vector2 stick;
    Vector3 view;  // pitch, yaw, roll of the player (the camera follows)
    bool enabled;
    Vector2 expected;  // x, z travelled in one second
  };
  // Expected travel is 10 times the cosine of the pitch, along the yaw: 60 degrees down gives 10 *
  // 0.5 = 5, and 30 degrees up at yaw 90 gives about 8.66 along x.
  const Case cases[] = {
      {"level, forward", {0, 1}, {0, 0, 0}, true, {0, 10}},
      {"60 degrees down", {0, 1}, {60, 0, 0}, true, {0, 5}},
      {"30 degrees up, turned right", {0, 1}, {-30, 90, 0}, true, {10 * std::sqrt(3.0f) / 2, 0}},
      {"sideways", {1, 0}, {60, 0, 0}, true, {10, 0}},  // pitch doesn't tilt the right axis
      {"controller disabled", {0, 1}, {0, 0, 0}, false, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world for each case, so no speed or posture carries over. It has to get the fixed
    // step again, and Build refills the fixture's pointers, which still refer to the old world.
    world_ = std::make_unique<World>();
    world().SetFixedDeltaTime(kStep);
    Build();
    Settle();
    player->transform().SetEulerAngles(c.view);
    movement->SetEnabled(c.enabled);
    input().SetVirtualJoystick(c.stick, true);
    const Vector3 start = player->transform().position();
    StepFixed(50);
    const Vector3 moved = player->transform().position() - start;
    EXPECT_NEAR(moved.x, c.expected.x, 0.05f);
    EXPECT_NEAR(moved.z, c.expected.y, 0.05f);
    EXPECT_NEAR(moved.y, 0, 0.01f);
  }
}

TEST_F(MovementTest, CrouchedJumpRisesWithHalfTheStandingSpeed) {
  for (bool crouched : {false, true}) {
    SCOPED_TRACE(crouched ? "crouched" : "standing");
    world_ = std::make_unique<World>();
    world().SetFixedDeltaTime(kStep);
    Build();
    Settle();
    if (crouched) {
      look->Crouch = true;
      // 0.4 s, longer than the 0.3 s the pivot takes to lower, so the jump starts from a finished
      // crouch.
      StepFixed(20);
    }
    const float expected = crouched ? kStandJump / 2 : kStandJump;
    const float start_y = player->transform().position().y;
    movement->Jump();
    StepFixed();
    EXPECT_NEAR(controller->velocity().y, expected, 1e-3f);
    EXPECT_EQ(source->clip(), jump_sound.get());
    EXPECT_TRUE(source->isPlaying());

    // Rises under twice the physics gravity, then lands and plays the landing.
    const float pull = -Physics::gravity().y * movement->m_GravityMultiplier;
    float peak = start_y;
    int airborne = 0;
    // The cap of 200 steps, 4 s, ends the loop if the player never lands; the grounded check after
    // it then fails.
    while (!controller->isGrounded() && airborne < 200) {
      StepFixed();
      peak = std::max(peak, player->transform().position().y);
      ++airborne;
    }
    // Height is speed squared over twice the pull, so half the speed, 4 instead of 8, gives a
    // quarter of the rise.
    EXPECT_NEAR(peak - start_y, expected * expected / (2 * pull), 0.1f);
    ASSERT_TRUE(controller->isGrounded());
    EXPECT_EQ(source->clip(), land_sound.get());
  }
}

TEST_F(MovementTest, PostureTogglesAndStandingRestoresTheJumpSpeedFoundAtStart) {
  Build();
  Settle();
  // The flag is a request to switch posture, not the posture itself: a step clears it, and setting
  // it again stands the player up.
  look->Crouch = true;
  StepFixed();
  EXPECT_FALSE(look->Crouch);
  EXPECT_FLOAT_EQ(movement->m_JumpSpeed, kStandJump / 2);
  EXPECT_FLOAT_EQ(controller->height(), 1);
  EXPECT_FLOAT_EQ(controller->radius(), 0.2f);
  // With the step above this makes 8 steps, so the pivot should be near -0.5 * 0.16 / 0.3 = -0.27.
  StepFixed(7);  // 0.16 s in: the pivot lowers linearly
  EXPECT_NEAR(pivot->localPosition().y, -0.5f * 0.16f / 0.3f, 0.02f);
  StepFixed(10);
  EXPECT_FLOAT_EQ(pivot->localPosition().y, -0.5f);

  // Standing up must bring back 8, the speed found at start; doubling the current value would give
  // 6.
  movement->m_JumpSpeed = 3;  // changed by something else while crouched
  look->Crouch = true;
  StepFixed();
  EXPECT_FALSE(look->Crouch);
  EXPECT_FLOAT_EQ(movement->m_JumpSpeed, kStandJump);
  EXPECT_FLOAT_EQ(controller->height(), 1.5f);
  EXPECT_FLOAT_EQ(controller->radius(), 0.5f);
  StepFixed(20);
  EXPECT_FLOAT_EQ(pivot->localPosition().y, 0);
  EXPECT_TRUE(controller->isGrounded());
}

TEST_F(MovementTest, TouchDragTurnsTheViewOnlyWhileOnTheRightHalf) {
  Build();
  Settle();
  struct Move {
    Vector2 to;
    float yaw, pitch;  // after the frame
  };
  // Starts on the joystick's half; the half is 960 whole pixels of 1921.
  const Move drag[] = {
      {{950.0f, 510}, 0, 0},       // still on the left
      {{960.0f, 520}, 0, 0},       // on the border: left
      {{960.5f, 530}, 0.05f, -1},  // right of 960: turns by this frame's movement only
      {{1000.5f, 510}, 4.05f, 1},  // yaw += dx * 0.1, pitch -= dy * 0.1
      {{900.0f, 510}, 4.05f, 1},   // back on the left
  };
  // The touch begins on the left half and presses the joystick, yet it turns the view later: the
  // side is judged by where the finger is now, not where it began.
  input().QueueTouchBegin(3, {800, 500});
  StepFixed();
  EXPECT_TRUE(stick->joypressed());
  for (const Move& m : drag) {
    SCOPED_TRACE(m.to.x);
    // Movement on the left is not saved up. At x 960.5 the yaw grows by 0.5 * 0.1 = 0.05, where
    // counting from the start at 800 would give 16.05.
    input().QueueTouchMove(3, m.to);
    StepFixed();
    EXPECT_NEAR(Yaw(), m.yaw, 1e-3f);
    EXPECT_NEAR(Pitch(), m.pitch, 1e-3f);
  }
}

TEST_F(MovementTest, MouseLookTurnsOnlyWithTheButtonHeldAndTheStickFree) {
  struct Case {
    const char* name;
    bool button;
    bool stick_pressed;
    float yaw, pitch;
  };
  // The pointer moves (+50, -20) pixels: "Mouse X" 5, "Mouse Y" -2, times 0.1 * 20.
  const Case cases[] = {
      {"button held", true, false, 10, 4},
      {"stick pressed", true, true, 0, 0},
      {"button up", false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world_ = std::make_unique<World>();
    world().SetFixedDeltaTime(kStep);
    Build([this] { look->pcControl = true; });
    Settle();
    input().SetVirtualJoystick({0, 0}, c.stick_pressed);
    // Moving to the start point and pressing each get their own step, so the frame that is
    // measured holds just the (+50, -20) movement.
    input().QueuePointerMove({1500, 500});
    StepFixed();
    if (c.button) input().QueuePointerDown(0, {1500, 500});
    StepFixed();
    input().QueuePointerMove({1550, 480});
    StepFixed();
    EXPECT_NEAR(Yaw(), c.yaw, 1e-3f);
    EXPECT_NEAR(Pitch(), c.pitch, 1e-3f);
  }
}

TEST_F(MovementTest, GroundPieceFallsWhenThePlayersSensorTouchesIt) {
  GameObject* plain = nullptr;
  GameObject* ground = nullptr;
  Build([&] {
    // The floor ends at z = 2, where two kinematic tiles continue it; a
    // sensor at the player's feet.
    floor->transform().SetPosition({0, -0.5f, -9});
    // Centred at z -9 and 22 long, the floor spans -20 to 2. The tiles cover 2 to 4 and 4 to 6
    // with their tops also at y 0, so the walk stays level.
    floor->SetSize({40, 1, 22});
    GameObject* sensor = Make("Detector", &player->transform());
    sensor->transform().SetLocalPosition({0, -0.8f, 0});
    auto* box = sensor->AddComponent<BoxCollider>();
    // Reaches 0.9 below the player's centre, past the capsule's bottom at 0.75, so it overlaps the
    // tile being stood on.
    box->SetSize({0.8f, 0.2f, 0.8f});
    box->SetTrigger(true);
    sensor->AddComponent<PlayerDetectionSystem>();
    for (auto [name, z] : {std::pair{"Tile", 3.0f}, std::pair{"Crumble", 5.0f}}) {
      GameObject* tile = Make(name);
      tile->transform().SetPosition({0, -0.25f, z});
      tile->AddComponent<BoxCollider>()->SetSize({2, 0.5f, 2});
      tile->AddComponent<Rigidbody>()->SetKinematic(true);
      (z < 4 ? plain : ground) = tile;
    }
    ground->SetTag("ground");
  });
  Settle();
  input().SetVirtualJoystick({0, 1}, true);
  // At 10 units a second a step covers 0.2, so z 5 takes roughly 25 steps; the limit of 100 stops
  // a blocked walk.
  for (int i = 0; i < 100 && player->transform().position().z < 5; ++i) StepFixed();
  ASSERT_GE(player->transform().position().z, 5);  // stands on the second tile
  input().SetVirtualJoystick({0, 0}, false);
  StepFixed(50);

  // The sensor crossed this tile too. It differs from the fallen one in lacking the "ground" tag,
  // so the tag decides.
  EXPECT_TRUE(plain->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_FLOAT_EQ(plain->transform().position().y, -0.25f);
  EXPECT_FALSE(ground->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_LT(ground->transform().position().y, -1);
}

TEST_F(MovementTest, PlayerEventReportsSwitchingOnAndOff) {
  Player_Event* events = nullptr;
  std::vector<std::string> heard;
  Build([&] {
    events = player->AddComponent<Player_Event>();
    events->OnActive.AddListener([&] { heard.push_back("on"); });
    events->OnDeactive.AddListener([&] { heard.push_back("off"); });
  });
  // The first "on" comes from the object starting up, heard because the listeners were added
  // during the build. Disabling the component alone, with its object still active, gives the last
  // "off".
  StepFixed();
  player->SetActive(false);
  player->SetActive(true);
  events->SetEnabled(false);
  EXPECT_EQ(heard, (std::vector<std::string>{"on", "off", "on", "off"}));
}

}  // namespace
}  // namespace reach::game::testing
