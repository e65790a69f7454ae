// The character controller: walking, walls, edges, steps, slopes, changing
// shape at run time, and the contacts it reports.

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/time.h"

#include "support/physics_fixture.h"

namespace reach::testing {
namespace {

// Walks at `speed` (m/s, across) each fixed step, under gravity when
// airborne and held to the ground otherwise, as a player's movement does.
struct Walker : Component {
  Vector3 speed{0, 0, 0};
  float fall = 0;
  float lowest = 1e9f;
  float highest_x = -1e9f;
  bool always_grounded = true;
  int steps = 0;
  void FixedUpdate() override {
    auto* cc = GetComponent<CharacterController>();
    const float dt = Time::deltaTime();
    fall = cc->isGrounded() ? -1.0f : fall - 9.81f * dt;
    cc->Move(Vector3{speed.x, fall, speed.z} * dt);
    ++steps;
    if (steps > 5) always_grounded = always_grounded && cc->isGrounded();
    lowest = std::min(lowest, transform().position().y);
    highest_x = std::max(highest_x, transform().position().x);
  }
};

class ControllerTest : public PhysicsTest {
 protected:
  // A standing player: 2 high, radius 0.5, its feet at `feet`.
  CharacterController* Player(const Vector3& feet, const std::string& name = "player") {
    GameObject* go = MakeAt(name, feet + Vector3{0, 1.0f + 0.08f, 0});
    go->SetTag("Player");
    auto* cc = go->AddComponent<CharacterController>();
    walker_ = go->AddComponent<Walker>();
    return cc;
  }
  // Height of the capsule's bottom above y = 0.
  float Feet(const CharacterController& cc) {
    return cc.transform().position().y + cc.center().y - cc.height() / 2;
  }
  Walker* walker_ = nullptr;
};

TEST_F(ControllerTest, WalksOnTheFloorAndReportsGrounded) {
  Floor();
  CharacterController* cc = Player({0, 0.5f, 0});  // starts a little above it
  StepFixed(30);
  ASSERT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Feet(*cc), cc->skinWidth(), 0.01f);
  EXPECT_TRUE(cc->collisionFlags() & kCollidedBelow);

  walker_->speed = {2, 0, 0};
  walker_->always_grounded = true;
  walker_->steps = 0;
  const Vector3 start = cc->transform().position();
  StepFixed(50);  // one second
  const Vector3 moved = cc->transform().position() - start;
  EXPECT_NEAR(moved.x, 2, 0.01f);
  EXPECT_NEAR(moved.y, 0, 0.01f);
  EXPECT_NEAR(moved.z, 0, 1e-4f);
  EXPECT_TRUE(walker_->always_grounded);
  EXPECT_NEAR(cc->velocity().x, 2, 0.01f);
}

TEST_F(ControllerTest, StopsAtAWallAndSlidesAlongIt) {
  Floor();
  Box("wall", {3.5f, 2, 0}, {1, 4, 40});  // its face at x = 3
  CharacterController* cc = Player({0, 0, 0});
  StepFixed(5);
  walker_->speed = {2, 0, 2};
  walker_->highest_x = -1e9f;
  StepFixed(150);  // three seconds: reaches the wall after about one
  const Vector3 p = cc->transform().position();
  EXPECT_NEAR(p.x, 3 - cc->radius() - cc->skinWidth(), 0.03f);
  EXPECT_LE(walker_->highest_x, 3 - cc->radius());
  EXPECT_NEAR(p.z, 6, 0.1f);  // the part along the wall was never lost
  EXPECT_TRUE(cc->collisionFlags() & kCollidedSides);
  EXPECT_TRUE(cc->isGrounded());
}

TEST_F(ControllerTest, WalksOffAnEdgeAndFalls) {
  Box("ledge", {-10, -0.5f, 0}, {30, 1, 10});  // ends at x = 5
  CharacterController* cc = Player({0, 0, 0});
  StepFixed(5);
  walker_->speed = {2, 0, 0};
  bool left_ground = false;
  for (int i = 0; i < 200 && !left_ground; ++i) {
    StepFixed();
    left_ground = !cc->isGrounded();
  }
  ASSERT_TRUE(left_ground);
  EXPECT_GT(cc->transform().position().x, 5);
  EXPECT_LT(cc->transform().position().x, 5 + cc->radius() + 0.1f);
  StepFixed(50);
  EXPECT_FALSE(cc->isGrounded());
  EXPECT_LT(Feet(*cc), -3);
}

TEST_F(ControllerTest, StepsOntoLowLedgesButNotHighOnes) {
  Floor();
  Box("low", {5, 0.1f, 0}, {4, 0.2f, 4});     // 0.2 high, under the 0.3 step
  Box("high", {5, 0.25f, 10}, {4, 0.5f, 4});  // 0.5 high
  CharacterController* low = Player({0, 0, 0}, "low walker");
  Walker* low_walker = walker_;
  CharacterController* high = Player({0, 0, 10}, "high walker");
  Walker* high_walker = walker_;
  StepFixed(5);
  low_walker->speed = high_walker->speed = {2, 0, 0};
  StepFixed(150);
  EXPECT_GT(low->transform().position().x, 5);
  EXPECT_NEAR(Feet(*low), 0.2f + low->skinWidth(), 0.01f);
  EXPECT_TRUE(low->isGrounded());
  // Held at the high ledge's face (a step may bring it within the skin).
  const float high_x = high->transform().position().x;
  EXPECT_LE(high_x, 3 - high->radius());
  EXPECT_GE(high_x, 3 - high->radius() - high->skinWidth() - 0.01f);
  EXPECT_NEAR(Feet(*high), high->skinWidth(), 0.01f);
  EXPECT_TRUE(high->isGrounded());
  // And held still: pushing on doesn't make it jitter against the edge.
  for (int i = 0; i < 10; ++i) {
    StepFixed();
    EXPECT_NEAR(high->transform().position().x, high_x, 1e-3f);
  }
}

// A low passage: an overhang whose underside clears the capsule but not the
// capsule raised by the step offset. Walking in, it fits under; one a little
// taller than the gap is held at the overhang's face.
TEST_F(ControllerTest, WalksUnderAnOverhangItFitsUnderButNotTallerOnes) {
  Floor();
  Box("overhang", {5, 1.3f + 1, 0}, {4, 2, 30});  // underside 1.3 above the floor
  // In one lane a thin lip on the overhang's face, just above the gap.
  Box("lip", {2.985f, 1.4f, 10}, {0.03f, 0.12f, 4});
  CharacterController* low = Player({0, 0, 0}, "crouched");
  low->SetHeight(1);
  low->SetRadius(0.2f);
  Walker* low_walker = walker_;
  CharacterController* lipped = Player({0, 0, 10}, "crouched by the lip");
  lipped->SetHeight(1);
  lipped->SetRadius(0.2f);
  Walker* lipped_walker = walker_;
  CharacterController* tall = Player({0, 0, 5}, "standing");
  tall->SetHeight(1.5f);
  Walker* tall_walker = walker_;
  StepFixed(5);
  low_walker->speed = lipped_walker->speed = tall_walker->speed = {2, 0, 0};
  StepFixed(150);
  for (CharacterController* cc : {low, lipped}) {
    EXPECT_GT(cc->transform().position().x, 5) << cc->gameObject().name();
    EXPECT_NEAR(Feet(*cc), cc->skinWidth(), 0.02f) << cc->gameObject().name();
  }
  EXPECT_LE(tall->transform().position().x, 3 - tall->radius());
}

TEST_F(ControllerTest, StandsOnSlopesUpToTheLimitAndNoSteeper) {
  struct SlopeCase {
    float degrees;
    bool stands;
  };
  const SlopeCase cases[] = {{30, true}, {60, false}};
  std::vector<CharacterController*> players;
  std::vector<Walker*> walkers;
  std::vector<GameObject*> ramps;
  for (int i = 0; i < 2; ++i) {
    const float lane = 20.0f * i;
    // A wide ramp through (lane, 0, 0), rising toward +x.
    GameObject* ramp = Box("ramp", {lane, 0, 0}, {20, 1, 6});
    ramp->transform().SetEulerAngles({0, 0, cases[i].degrees});
    ramps.push_back(ramp);
    const float top = 0.5f / std::cos(cases[i].degrees * kDegToRad);
    players.push_back(Player({lane, top + 0.2f, 0}));
    walkers.push_back(walker_);
  }
  StepFixed(25);
  std::vector<Vector3> rest;
  for (auto* p : players) rest.push_back(p->transform().position());
  StepFixed(50);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].degrees);
    const float drift = glm::length(players[i]->transform().position() - rest[i]);
    if (cases[i].stands) {
      EXPECT_TRUE(players[i]->isGrounded());
      EXPECT_LT(drift, 0.05f);
    } else {
      EXPECT_FALSE(players[i]->isGrounded());
      EXPECT_GT(drift, 0.5f);
      EXPECT_LT(players[i]->transform().position().y, rest[i].y);
    }
  }
  // Walking uphill: climbs the gentle slope, not the steep one. Uphill is
  // against the horizontal part of the ramp's normal.
  for (int i = 0; i < 2; ++i) {
    const Vector3 up = ramps[i]->transform().up();
    players[i]->transform().SetPosition(rest[i]);
    walkers[i]->speed = -glm::normalize(Vector3{up.x, 0, up.z}) * 2.0f;
    walkers[i]->fall = 0;
  }
  StepFixed(25);
  EXPECT_GT(players[0]->transform().position().y, rest[0].y + 0.3f);
  EXPECT_LT(players[1]->transform().position().y, rest[1].y + 0.05f);
}

TEST_F(ControllerTest, HeightAndRadiusChangeAtRunTime) {
  Floor();
  Box("beam", {3, 1.75f, 0}, {0.5f, 0.5f, 6});  // underside at 1.5
  CharacterController* cc = Player({0, 0, 0});
  StepFixed(5);
  // Crouched, the player passes under the beam; standing, it can't.
  cc->SetHeight(1);
  cc->SetRadius(0.2f);
  cc->SetCenter({0, -0.5f, 0});
  walker_->speed = {2, 0, 0};
  StepFixed(110);
  EXPECT_GT(cc->transform().position().x, 4);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({cc->transform().position().x, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider.get(), cc);
  EXPECT_NEAR(hit.point.y, 1.0f + cc->skinWidth(), 0.02f);

  // Standing up in place, the capsule reaches 0.5 into the floor: pushed out.
  walker_->speed = {0, 0, 0};
  cc->SetHeight(2);
  cc->SetRadius(0.5f);
  StepFixed();
  EXPECT_GE(Feet(*cc), -1e-3f);
  EXPECT_TRUE(cc->isGrounded());
  walker_->speed = {-2, 0, 0};
  StepFixed(100);
  EXPECT_NEAR(cc->transform().position().x, 3.25f + cc->radius() + cc->skinWidth(), 0.03f);
}

TEST_F(ControllerTest, IgnoresCollidersOfItsOwnRig) {
  Floor();
  CharacterController* cc = Player({0, 0, 0});
  // A solid hand held in front and a trigger around the body, both children.
  GameObject* hand = Box("hand", {0.8f, 1, 0}, {0.4f, 0.4f, 0.4f});
  hand->transform().SetParent(&cc->transform());
  Body(hand, true);
  GameObject* sense = Sphere("sense", {0, 0.5f, 0}, 0.55f);  // reaches into the floor
  sense->transform().SetParent(&cc->transform());
  sense->GetComponent<SphereCollider>()->SetTrigger(true);
  auto* log = cc->gameObject().AddComponent<ContactLog>();
  auto* sense_log = sense->AddComponent<ContactLog>();
  walker_->speed = {2, 0, 0};
  StepFixed(50);
  EXPECT_NEAR(cc->transform().position().x, 2, 0.05f);
  EXPECT_TRUE(log->triggers.empty());
  for (const auto& c : log->collisions) EXPECT_EQ(c.other, "floor");
  // The rig's own parts still meet the world.
  EXPECT_EQ(sense_log->triggers, (std::vector<std::string>{"floor"}));
}

TEST_F(ControllerTest, ReportsTriggersItEntersAndBodiesItTouches) {
  auto* floor_log = Floor()->AddComponent<ContactLog>();
  GameObject* zone = Box("zone", {2, 1, 0}, {1, 2, 4});
  zone->GetComponent<BoxCollider>()->SetTrigger(true);
  auto* zone_log = zone->AddComponent<ContactLog>();
  GameObject* crate = Box("crate", {5.5f, 0.55f, 0});  // its face at x = 5, clear of the floor
  Body(crate, /*kinematic=*/true);
  auto* crate_log = crate->AddComponent<ContactLog>();
  CharacterController* cc = Player({0, 0, 0});
  auto* player_log = cc->gameObject().AddComponent<ContactLog>();
  walker_->speed = {2, 0, 0};
  StepFixed(150);

  EXPECT_EQ(player_log->triggers, (std::vector<std::string>{"zone"}));
  EXPECT_EQ(zone_log->triggers, (std::vector<std::string>{"player"}));
  ASSERT_EQ(crate_log->collisions.size(), 1u);
  EXPECT_EQ(crate_log->collisions[0].other, "player");
  EXPECT_NEAR(crate_log->collisions[0].contact.point.x, 5, 0.02f);
  EXPECT_NEAR(crate_log->collisions[0].contact.normal.x, 1, 1e-3f);  // toward the crate
  // The player met the floor once (standing on it all along) and the crate once.
  std::vector<std::string> met;
  for (const auto& c : player_log->collisions) met.push_back(c.other);
  EXPECT_EQ(met, (std::vector<std::string>{"floor", "crate"}));
  EXPECT_NEAR(player_log->collisions[1].contact.normal.x, -1, 1e-3f);
  EXPECT_EQ(floor_log->collisions.size(), 1u);
}

}  // namespace
}  // namespace reach::testing
