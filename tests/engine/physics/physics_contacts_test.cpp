// Trigger-enter and collision-enter: when they fire, who receives them,
// which pairs report, and safety when callbacks tear things down.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/physics_fixture.h"

namespace reach::testing {
namespace {

using ContactsTest = PhysicsTest;

// Enter is reported when an overlap begins, to both sides, and again only after the two have been
// apart.
TEST_F(ContactsTest, TriggerEnterFiresOncePerBeginningOfAnOverlap) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
  zone->GetComponent<BoxCollider>()->SetTrigger(true);
  auto* zone_log = zone->AddComponent<ContactLog>();
  GameObject* mover = Sphere("mover", {-4, 0, 0});
  Body(mover, /*kinematic=*/true);
  auto* mover_log = mover->AddComponent<ContactLog>();
  StepFixed(3);
  EXPECT_TRUE(zone_log->triggers.empty());

  mover->transform().SetPosition({0, 0, 0});
  StepFixed(10);  // staying inside reports nothing more
  EXPECT_EQ(zone_log->triggers, (std::vector<std::string>{"mover"}));
  EXPECT_EQ(mover_log->triggers, (std::vector<std::string>{"zone"}));
  EXPECT_TRUE(zone_log->collisions.empty());

  // Takes the mover out of the zone, which spans -1 to 1, and gives the physics steps to notice.
  // Moving it straight to the next position would be one continued overlap and no second enter.
  mover->transform().SetPosition({4, 0, 0});
  StepFixed(3);
  mover->transform().SetPosition({0.5f, 0, 0});
  StepFixed(3);
  EXPECT_EQ(zone_log->triggers.size(), 2u);
  EXPECT_EQ(mover_log->triggers.size(), 2u);
}

TEST_F(ContactsTest, CollisionEnterCarriesTheFirstContactPoint) {
  auto* floor_log = Floor()->AddComponent<ContactLog>();
  GameObject* ball = Sphere("ball", {1, 1.5f, 2});
  Body(ball);
  auto* ball_log = ball->AddComponent<ContactLog>();
  StepFixed(100);  // falls, bounces a little at most, rests

  // Exactly one: neither the long rest on the floor nor a small bounce may report a second enter.
  ASSERT_EQ(ball_log->collisions.size(), 1u);
  const ContactLog::Hit& hit = ball_log->collisions[0];
  EXPECT_EQ(hit.other, "floor");
  EXPECT_GE(hit.count, 1);
  EXPECT_NEAR(hit.contact.point.x, 1, 0.02f);
  EXPECT_NEAR(hit.contact.point.y, 0, 0.02f);
  EXPECT_NEAR(hit.contact.point.z, 2, 0.02f);
  EXPECT_NEAR(hit.contact.normal.y, 1, 1e-3f);  // from the floor toward the ball
  ASSERT_EQ(floor_log->collisions.size(), 1u);
  EXPECT_EQ(floor_log->collisions[0].other, "ball");
  // Each side gets the normal pointing toward itself, so the floor sees the reverse of what the
  // ball sees.
  EXPECT_NEAR(floor_log->collisions[0].contact.normal.y, -1, 1e-3f);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
}

// Looks at the contacts that exist now, not at enter events: one solid pair, one trigger pair and
// one static pair that must stay out of the list. Disabling a collider or moving away must then
// empty it.
TEST_F(ContactsTest, ForEachContactShowsTheTouchingPointsOfReportingPairs) {
  GameObject* floor = Floor();
  GameObject* ball = Sphere("ball", {1, 1.5f, 2});
  Body(ball);
  GameObject* zone = Box("zone", {-5, 0.5f, 0}, {2, 2, 2});
  zone->GetComponent<BoxCollider>()->SetTrigger(true);
  GameObject* visitor = Sphere("visitor", {-5, 0.5f, 0}, 0.3f);
  Body(visitor, /*kinematic=*/true);
  // Overlapping static colliders never report, so they show no contact.
  Box("crate", {8, 0.4f, 8});
  StepFixed(100);

  int resting = 0, overlapping = 0;
  Physics::ForEachContact([&](const ContactInfo& c) {
    ASSERT_NE(c.a, nullptr);
    ASSERT_NE(c.b, nullptr);
    // Which object is a and which is b is not fixed, so the checks below accept both orders.
    const std::string a = c.a->gameObject().name(), b = c.b->gameObject().name();
    EXPECT_NE(a, "crate");
    EXPECT_NE(b, "crate");
    EXPECT_LE(c.point.separation, 1e-3f);
    if (c.trigger) {
      ++overlapping;
      EXPECT_TRUE((a == "zone" && b == "visitor") || (a == "visitor" && b == "zone"));
      // Trigger contacts stop here; the point and normal checks below hold only for the ball on
      // the floor.
      return;
    }
    ++resting;
    EXPECT_TRUE((a == "floor" && b == "ball") || (a == "ball" && b == "floor"));
    EXPECT_NEAR(c.point.point.x, 1, 0.05f);
    EXPECT_NEAR(c.point.point.y, 0, 0.02f);
    EXPECT_NEAR(c.point.point.z, 2, 0.05f);
    // From b toward a, whichever way round the pair is.
    EXPECT_NEAR(c.point.normal.y, a == "ball" ? 1 : -1, 1e-3f);
  });
  // At least one, not exactly one, because a pair may touch at several points.
  EXPECT_GE(resting, 1);
  EXPECT_GE(overlapping, 1);

  // Gone with its collider.
  ball->GetComponent<SphereCollider>()->SetEnabled(false);
  // Moves the visitor 7 away from the zone, so the trigger pair ends along with the ball's
  // contact.
  visitor->transform().SetPosition({-12, 0.5f, 0});
  StepFixed(2);
  int left = 0;
  Physics::ForEachContact([&](const ContactInfo&) { ++left; });
  EXPECT_EQ(left, 0);
  (void)floor;
}

// Which pairs report (docs/physics.md): at least one side must move, as a
// rigid body, a character controller, or a collider that code has moved.
TEST_F(ContactsTest, PairsReportOnlyWhenOneSideMoves) {
  struct PairCase {
    const char* name;
    std::function<void(PhysicsTest&, GameObject* a, GameObject* b)> setup;
    bool reports;
    // The boxes are 1 wide and their centres lie 1 + gap apart: -0.5 makes them overlap by half,
    // and 0.01 leaves a thin space between them.
    float gap = -0.5f;  // between the two unit boxes; negative: overlapping
  };
  const std::vector<PairCase> cases = {
      {"static and static", [](PhysicsTest&, GameObject*, GameObject*) {}, false},
      {"kinematic ball close to static but apart",
       [](PhysicsTest& t, GameObject* a, GameObject*) {
         // The ball takes the place of the box, so what is tested is a round shape that comes
         // within 0.01 of the other box without touching it. Being that close must not count as
         // contact.
         a->GetComponent<BoxCollider>()->SetEnabled(false);
         a->AddComponent<SphereCollider>();
         t.Body(a, true);
       },
       false, 0.01f},
      {"static trigger and static",
       [](PhysicsTest&, GameObject* a, GameObject*) {
         a->GetComponent<BoxCollider>()->SetTrigger(true);
       },
       false},
      {"kinematic and static", [](PhysicsTest& t, GameObject* a, GameObject*) { t.Body(a, true); },
       true},
      {"kinematic and kinematic",
       [](PhysicsTest& t, GameObject* a, GameObject* b) {
         t.Body(a, true);
         t.Body(b, true);
       },
       true},
      {"static trigger and kinematic",
       [](PhysicsTest& t, GameObject* a, GameObject* b) {
         a->GetComponent<BoxCollider>()->SetTrigger(true);
         t.Body(b, true);
       },
       true},
      {"trigger moved by code and static",
       [](PhysicsTest&, GameObject* a, GameObject*) {
         // Same setup as "static trigger and static" above, which must stay silent. The difference
         // is the nudge after the first steps, and it goes to the object made last, so this case
         // has to remain at the end of the list.
         a->GetComponent<BoxCollider>()->SetTrigger(true);
       },
       true},
  };
  std::vector<ContactLog*> logs;
  GameObject* last_a = nullptr;
  for (size_t i = 0; i < cases.size(); ++i) {
    // Lanes 10 apart keep the pairs of different cases from meeting.
    const float lane = 10.0f * static_cast<float>(i);
    GameObject* a = Box("a", {lane, 0, 0});
    GameObject* b = Box("b", {lane + 1 + cases[i].gap, 0, 0});
    cases[i].setup(*this, a, b);
    logs.push_back(a->AddComponent<ContactLog>());
    logs.push_back(b->AddComponent<ContactLog>());
    last_a = a;
  }
  StepFixed(2);
  // The last case: code nudges its trigger (as a tween would a hand's tip).
  last_a->transform().SetPosition(last_a->transform().position() + Vector3{0.1f, 0, 0});
  StepFixed(2);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Logs were added in pairs, so case i owns entries 2i and 2i + 1. Triggers and collisions are
    // summed because a case may report either kind, and a total of 1 also rules out a repeat
    // during the later steps.
    const size_t a_count = logs[2 * i]->triggers.size() + logs[2 * i]->collisions.size();
    const size_t b_count = logs[2 * i + 1]->triggers.size() + logs[2 * i + 1]->collisions.size();
    EXPECT_EQ(a_count, cases[i].reports ? 1u : 0u);
    EXPECT_EQ(b_count, cases[i].reports ? 1u : 0u);
  }
}

TEST_F(ContactsTest, DisabledComponentsStillHearTheirTriggers) {
  GameObject* zone = Box("zone", {0, 0, 0});
  zone->GetComponent<BoxCollider>()->SetTrigger(true);
  auto* log = zone->AddComponent<ContactLog>();
  // Disabled before the visitor exists, so the enter can only arrive while the component is off.
  log->SetEnabled(false);
  Body(Sphere("visitor", {0.2f, 0, 0}), true);
  StepFixed();
  EXPECT_EQ(log->triggers, (std::vector<std::string>{"visitor"}));
}

TEST_F(ContactsTest, DeactivatedObjectsLeaveAndReturnWithFreshContacts) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
  zone->GetComponent<BoxCollider>()->SetTrigger(true);
  auto* log = zone->AddComponent<ContactLog>();
  GameObject* visitor = Sphere("visitor", {0, 0, 0});
  Body(visitor, true);
  StepFixed();
  ASSERT_EQ(log->triggers.size(), 1u);
  const int bodies = physics().bodyCount();

  visitor->SetActive(false);
  // The body leaves the physics world at once, without waiting for a step.
  EXPECT_EQ(physics().bodyCount(), bodies - 1);
  // The zone is a trigger in the same place as the visitor. With triggers left out of queries, the
  // ray can hit only the visitor, so its result tells whether the visitor is there.
  Physics::SetQueriesHitTriggers(false);
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10));
  StepFixed(3);
  EXPECT_EQ(log->triggers.size(), 1u);

  visitor->SetActive(true);
  StepFixed();
  EXPECT_EQ(physics().bodyCount(), bodies);
  // The return counts as a new overlap although neither object has moved.
  EXPECT_EQ(log->triggers.size(), 2u);
  EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10));
}

TEST_F(ContactsTest, BodiesAtRestFallWhenTheirSupportLeaves) {
  GameObject* floor = Floor();
  GameObject* crate = Box("crate", {0, 0.5f, 0});
  Body(crate);
  StepFixed(150);  // settles and goes to sleep
  ASSERT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
  floor->SetActive(false);
  StepFixed(25);
  // The crate has to drop more than a metre from its resting height of 0.5. One that stayed asleep
  // would hang in the air where the floor had been.
  EXPECT_LT(crate->transform().position().y, -0.5f);
}

// Tears down from inside callbacks: destroys itself, destroys or
// deactivates the other side.
struct Wrecker : Component {
  // The test below casts the numbers 0 to 3 to this type, so a new kind also needs a higher loop
  // bound there.
  enum Kind { DestroySelf, DestroyOther, DeactivateOther, DeactivateSelf } kind = DestroySelf;
  int calls = 0;
  void Act(GameObject& other) {
    ++calls;
    switch (kind) {
      case DestroySelf:
        world().Destroy(&gameObject());
        break;
      case DestroyOther:
        world().Destroy(&other);
        break;
      case DeactivateOther:
        other.SetActive(false);
        break;
      case DeactivateSelf:
        gameObject().SetActive(false);
        break;
    }
  }
  // Trigger and collision callbacks share one action, so every kind of teardown can be tried from
  // both.
  void OnTriggerEnter(Collider& other) override { Act(other.gameObject()); }
  void OnCollisionEnter(const Collision& c) override { Act(c.gameObject()); }
};

TEST_F(ContactsTest, TearingDownInsideContactCallbacksIsSafe) {
  // The floor may be torn down too.
  std::vector<ObjectHandle> objects{Floor()->handle()};
  for (int kind = 0; kind < 4; ++kind) {
    for (int trigger = 0; trigger < 2; ++trigger) {
      // Spreads the eight pairs over a grid, with x at -8, -4, 0 and 4 and z at -2 and 2, so that
      // each pair meets only its partner and the floor.
      const float x = 4.0f * kind - 8, z = 4.0f * trigger - 2;
      // Two bodies falling onto the floor into one another's range.
      GameObject* a = Sphere("a", {x, 0.6f, z});
      // The centres are 0.6 apart and the radii 0.5, so the two spheres overlap from the start.
      GameObject* b = Sphere("b", {x + 0.6f, 0.6f, z});
      a->GetComponent<SphereCollider>()->SetTrigger(trigger == 1);
      Body(a);
      Body(b);
      for (GameObject* go : {a, b}) {
        go->AddComponent<Wrecker>()->kind = static_cast<Wrecker::Kind>(kind);
        // Keeps handles, not pointers, because many of these objects are destroyed during the
        // steps and are looked up again afterwards.
        objects.push_back(go->handle());
      }
    }
  }
  StepFixed(60);
  // Every pair met; teardown happened without a crash and the physics world
  // holds only what is left.
  int alive_active = 0;
  for (ObjectHandle h : objects)
    if (auto* go = static_cast<GameObject*>(Object::Resolve(h)); go && go->activeInHierarchy())
      ++alive_active;
  EXPECT_LT(alive_active, static_cast<int>(objects.size()));
  // Every object here has a single collider, so the number of bodies must equal the number of
  // objects still active. A body left behind by a destroyed or deactivated object would make it
  // larger.
  EXPECT_EQ(physics().bodyCount(), alive_active);
}

}  // namespace
}  // namespace reach::testing
