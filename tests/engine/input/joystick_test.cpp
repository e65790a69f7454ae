/*
 * Checks how a Joystick turns touches, keys and a scripted virtual stick into a direction and a
 * pressed flag. The tests put input into the world's Input, step the world so that the stick takes
 * it in, then compare what it reports. A second component on the same object copies the stick's
 * state in FixedUpdate, which shows whether physics-rate code sees the input of the same frame.
 * Keys steer without pressing, while touches and the scripted stick do both.
 */
#include "engine/input/joystick.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/world.h"

#include "support/world_fixture.h"

namespace reach {
namespace {

using testing::WorldTest;

// Reads the stick in FixedUpdate, as the walking controller does.
struct StickReader : Component {
  Joystick* stick = nullptr;
  Vector2 seen{0, 0};
  bool pressed = false;
  void FixedUpdate() override {
    seen = stick->direction();
    pressed = stick->joypressed();
  }
};

// One fixed step per frame, so the reader runs every frame.
constexpr float kFixedFrame = 0.02f;

class JoystickTest : public WorldTest {
 protected:
  // On a screen 1920 wide the left half ends at x = 960. A radius of 100 pixels and a dead zone of
  // 0.1 give the numbers that the cases below rely on.
  JoystickTest() {
    world().input().SetScreenSize(1920, 1080);
    GameObject* go = Make("joystick");
    stick_ = go->AddComponent<Joystick>();
    stick_->SetRadius(100);
    stick_->SetDeadZone(0.1f);
    reader_ = go->AddComponent<StickReader>();
    reader_->stick = stick_;
  }
  Input& input() { return world().input(); }

  Joystick* stick_;
  StickReader* reader_;
};

void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST_F(JoystickTest, TouchOnTheLeftHalfGivesDirectionAndPressed) {
  input().QueueTouchBegin(1, {300, 300});
  Step(1, kFixedFrame);
  EXPECT_TRUE(stick_->joypressed());
  ExpectNear(stick_->direction(), {0, 0});

  struct Case {
    Vector2 finger;  // offset from where it landed, in pixels
    Vector2 expected;
  };
  const float diag = std::sqrt(0.5f);
  // The last case gives 55 / 100 = 0.55, then (0.55 - 0.1) / (1 - 0.1) = 0.5. The offset (5, 5) is
  // about 7 pixels long, or 0.07, so it stays under the dead zone.
  for (Case c : {Case{{100, 0}, {1, 0}},          // full right
                 Case{{0, -250}, {0, -1}},        // past the rim: clamped
                 Case{{300, 300}, {diag, diag}},  // diagonal beyond the rim
                 Case{{5, 5}, {0, 0}},            // inside the dead zone
                 Case{{0, 55}, {0, 0.5f}}}) {     // rescaled past the dead zone
    // The same touch stays down through the cases, so every offset is measured from where it
    // landed, not from the previous case.
    input().QueueTouchMove(1, Vector2{300, 300} + c.finger);
    Step(1, kFixedFrame);
    SCOPED_TRACE(std::to_string(c.finger.x) + "," + std::to_string(c.finger.y));
    EXPECT_TRUE(stick_->joypressed());
    ExpectNear(stick_->direction(), c.expected);
    ExpectNear(reader_->seen, c.expected);  // already this frame in FixedUpdate
  }

  input().QueueTouchEnd(1, {300, 355});
  Step(1, kFixedFrame);
  EXPECT_FALSE(stick_->joypressed());
  ExpectNear(stick_->direction(), {0, 0});
  EXPECT_FALSE(reader_->pressed);
}

TEST_F(JoystickTest, TouchesThatBeginElsewhereDoNotHoldIt) {
  // The right half turns the view, even when the finger slides left.
  input().QueueTouchBegin(2, {1500, 300});
  Step();
  input().QueueTouchMove(2, {200, 300});
  Step();
  EXPECT_FALSE(stick_->joypressed());

  // With a rectangle, only touches inside it count.
  stick_->SetArea({100, 100, 200, 200});
  // x = 350 is in the left half, so only the rectangle can turn this touch away.
  input().QueueTouchBegin(3, {350, 150});
  Step();
  EXPECT_FALSE(stick_->joypressed());
  input().QueueTouchBegin(4, {150, 150});
  Step();
  EXPECT_TRUE(stick_->joypressed());
}

TEST_F(JoystickTest, KeysGiveDirectionWithoutPressing) {
  const float diag = std::sqrt(0.5f);
  struct Case {
    std::vector<KeyCode> keys;
    Vector2 expected;
  };
  for (const Case& c :
       {Case{{KeyCode::W}, {0, 1}}, Case{{KeyCode::S}, {0, -1}}, Case{{KeyCode::A}, {-1, 0}},
        Case{{KeyCode::D}, {1, 0}}, Case{{KeyCode::UpArrow}, {0, 1}},
        Case{{KeyCode::LeftArrow}, {-1, 0}}, Case{{KeyCode::W, KeyCode::D}, {diag, diag}},
        Case{{KeyCode::A, KeyCode::D}, {0, 0}}}) {
    SCOPED_TRACE(std::string(KeyCodeName(c.keys[0])));
    for (KeyCode k : c.keys) input().QueueKeyDown(k);
    Step();
    ExpectNear(stick_->direction(), c.expected);
    EXPECT_FALSE(stick_->joypressed());
    // Released before the next case, or a held key would add to its direction.
    for (KeyCode k : c.keys) input().QueueKeyUp(k);
    Step();
    ExpectNear(stick_->direction(), {0, 0});
  }
}

TEST_F(JoystickTest, VirtualJoystickFromInputScriptsDrivesIt) {
  input().SetVirtualJoystick({0, 1});
  Step();
  ExpectNear(stick_->direction(), {0, 1});
  EXPECT_TRUE(stick_->joypressed());
  input().SetVirtualJoystick({0, 0}, false);
  Step();
  EXPECT_FALSE(stick_->joypressed());
}

TEST_F(JoystickTest, DisablingReleasesTheStick) {
  input().QueueTouchBegin(1, {300, 300});
  input().QueueTouchMove(1, {400, 300});
  Step();
  ASSERT_TRUE(stick_->joypressed());
  stick_->SetEnabled(false);
  // Checked before a Step: disabling itself must let go of the stick.
  EXPECT_FALSE(stick_->joypressed());
  Step();
  EXPECT_FALSE(stick_->joypressed());  // no longer polled
}

}  // namespace
}  // namespace reach
