// Keys, doors, the market door and the posts, driven through the view
// scanner and the message box the way the player meets them.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/animation.h"
#include "engine/core/registry.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_components.h"

#include "level/game_manager.h"
#include "player/player_shoot_controller.h"
#include "player/scanner_fixture.h"
#include "world/door.h"
#include "world/key.h"
#include "world/market_door.h"
#include "world/open_door.h"
#include "world/open_door_m.h"
#include "world/pole.h"

namespace reach::game {
namespace {

using testing::kInteractableLayer;
using testing::kStep;

// Puts the things a player can look at into lanes and moves the scanner's ray between them. A look
// sets the text of the message box and wires its button, a press runs what is wired, and stepped
// frames let fades, timers and clips run out. The button's listener list is shared by all targets,
// so what a press does depends on the looks before it. The fixtures build on one another:
// WorldPiecesTest extends the scanner rig with the level manager and the blue hand, and the market
// door and pole fixtures add their objects through BuildLevel.
constexpr float kNowhere = -100;  // a lane the ray finds nothing on
constexpr float kKeyLane = 10, kDoorLane = 20, kMarketLane = 30, kMarketKeyLane = 40,
                kHandLane = 50;

class WorldPiecesTest : public testing::ScannerTest {
 protected:
  WorldPiecesTest() {
    // One second long, so a state's time in seconds is also the share of the clip played. A frame
    // of kStep is 0.02 s: 25 frames reach 0.5.
    clip_.length = 1;
    clip_.AddTrack("").position = {{0, {0, 0, 0}}, {1, {0, 2, 0}}};
  }

  // The rig plus the level manager and the player's blue hand (hidden, with
  // its two-point line), then `extra`.
  template <class Extra>
  void BuildLevel(Extra&& extra) {
    BuildRig([&] {
      player->SetTag("Player");
      manager = Make("GameManager")->AddComponent<GameManager>();
      manager->Player = player;
      auto* hands = player->AddComponent<PlayerShootController>();
      blue_root = Make("BlueHand", &player->transform());
      Transform& base = Make("Base", &blue_root->transform())->transform();
      Transform& tip = Make("Tip", &blue_root->transform())->transform();
      base.SetLocalPosition({-1, 0, 0.3f});
      tip.SetLocalPosition({-1, 0, 1.3f});
      line = blue_root->AddComponent<LineRenderer>();
      // Two points in world space, the hand's base and its tip. The pole tests rely on this start,
      // as each touch makes the line one point longer.
      const Vector3 ends[] = {base.position(), tip.position()};
      line->SetPositions(ends);
      hands->Left.Line = line;
      hands->Left.parent = blue_root;
      hands->Left.startPoint = &base;
      hands->Left.movePoint = &tip;
      // Hidden last, once its line and points are wired, so the pickup test can see it being
      // shown.
      blue_root->SetActive(false);
      extra();
    });
    group->SetAlpha(0);  // the box starts hidden, as in the level
  }

  // Each call returns a new value around the one shared clip. IsPlaying(Clip()) still finds a door
  // that was given just the clip, so the match does not depend on using the same transition
  // object.
  ClipTransition Clip() { return ClipTransition{Ref<AnimationClip>(clip_), 0.0f, 1.0f}; }
  btnClicker& Button() { return *message_box->btn; }
  // Raises onClick directly, so listeners run before this returns, with no pulse to wait for, and
  // it works even while the box is hidden.
  void Press() { Button().onClick.Invoke(); }
  int Wired() { return Button().onClick.RuntimeListenerCount(); }
  const std::string& Text() { return message_box->txtMsgDetail->text(); }
  // 30 frames of 0.02 s make 0.6 s.
  void Settle() { Frames(30); }  // a fade of the box runs out
  void Frames(int n) { Step(n, kStep); }
  // Looks away and then at `lane`, so the scanner acquires what is there anew.
  void LookAt(float lane) {
    LookFrom(kNowhere);
    LookFrom(lane);
  }

  AnimationClip clip_;
  GameManager* manager = nullptr;
  GameObject* blue_root = nullptr;
  LineRenderer* line = nullptr;
};

TEST_F(WorldPiecesTest, KeyTakenWithTheButtonCompletesOnceThenTheBoxHides) {
  Key* key = nullptr;
  std::vector<std::string> events;
  BuildLevel([&] {
    // Built on layer 0, so finding it on the interactable layer below proves that the key moved
    // itself there.
    key = Box("Key", kKeyLane, 2, /*layer=*/0)->AddComponent<Key>();
    key->OnComplete.AddListener([&] { events.push_back("OnComplete"); });
    key->OnCompleteNotSave.AddListener([&] { events.push_back("OnCompleteNotSave"); });
  });
  EXPECT_EQ(key->gameObject().layer(), kInteractableLayer) << "put there when it started";
  int stale = 0;
  Button().onClick.AddListener([&] { ++stale; });  // left by an earlier target

  LookFrom(kKeyLane);
  EXPECT_EQ(Text(), "Get the key");
  Settle();
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  EXPECT_EQ(Wired(), 1) << "earlier listeners removed, its own added";

  Press();
  EXPECT_TRUE(key->isActionComplete());
  // Both events are raised within the press, OnComplete first; no frame has been stepped since.
  EXPECT_EQ(events, (std::vector<std::string>{"OnComplete", "OnCompleteNotSave"}));
  EXPECT_EQ(stale, 0);
  Settle();
  EXPECT_FLOAT_EQ(group->alpha(), 0) << "hidden while still looking at it";

  // Looked at again while its object is still there: the message, but a dead button.
  message_box->txtMsgDetail->SetText("");
  LookAt(kKeyLane);
  EXPECT_EQ(Text(), "Get the key");
  Settle();
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  // A taken key still clears the button but adds nothing, so the count falls from 1 to 0.
  EXPECT_EQ(Wired(), 0);
  Press();
  EXPECT_EQ(events.size(), 2u);

  // Scene events may replay OnComplete alone.
  key->CallOnComplete();
  EXPECT_EQ(events.back(), "OnComplete");
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(WorldPiecesTest, DoorHasNoContractAndOpensAtThreeQuartersOfItsClip) {
  Door* door = nullptr;
  AnimationPlayer* player_anim = nullptr;
  BuildLevel([&] {
    GameObject* go = Box("Door", kDoorLane, 2);
    player_anim = go->AddComponent<AnimationPlayer>();
    door = go->AddComponent<Door>();
    door->msg = "Locked";
    door->animator = player_anim;
    door->doorAnimation = Clip();
  });
  // Door has ShowMessage and ButtonClick but does not implement the interface, which is why
  // looking at it below brings up neither text nor box.
  EXPECT_EQ(door->gameObject().GetComponent<I_Interactable>(), nullptr);
  LookFrom(kDoorLane);
  Settle();
  EXPECT_EQ(Text(), "");
  EXPECT_FLOAT_EQ(group->alpha(), 0);
  EXPECT_FALSE(scanner->isShowing);

  // Called directly, as scene events do: the wiring adds without removing.
  Button().onClick.AddListener([] {});
  door->ShowMessage(ui_manager);
  door->ButtonClick(ui_manager);
  EXPECT_EQ(Text(), "Locked");
  // The listener added by hand plus the door's own. A key would have removed the first.
  EXPECT_EQ(Wired(), 2);

  door->DoAnimation();
  Frames(25);
  door->DoAnimation();  // playing: no restart
  EXPECT_NEAR(player_anim->GetState(door->doorAnimation)->time(), 0.5, 1e-3);
  EXPECT_FALSE(door->isActionComplete);
  // 38 frames in all make 0.76 s, just past three quarters of the one second clip. Had the second
  // DoAnimation restarted it, the clip would be at 0.26 s and the door still closed.
  Frames(13);
  EXPECT_TRUE(door->isActionComplete);

  message_box->txtMsgDetail->SetText("");
  door->ShowMessage(ui_manager);
  door->ButtonClick(ui_manager);
  EXPECT_EQ(Text(), "") << "open: nothing to say";
  // Still the same two: an open door neither writes its message nor wires the button.
  EXPECT_EQ(Wired(), 2);
}

TEST_F(WorldPiecesTest, OpenDoorCompletesAtOnceAndSlidesToItsPosition) {
  OpenDoor* door = nullptr;
  GameObject* mesh = nullptr;
  BuildLevel([&] {
    door = Make("OpenDoor")->AddComponent<OpenDoor>();
    mesh = Make("Mesh", &door->transform());
    door->DoorMesh = mesh;
    door->moveDir = {4, 0, 8};
  });
  door->DoAnimation();
  // Complete before any frame has run, so it does not wait for the slide.
  EXPECT_TRUE(door->isActionComplete());
  Frames(13);
  // The slide is even and takes 0.5 s. After 13 frames, or 0.26 s, it has covered 0.52 of the way,
  // and 0.52 * 8 = 4.16. Another 13 frames make 0.52 s, past the end, where the mesh must stand
  // exactly on moveDir.
  EXPECT_NEAR(mesh->transform().position().z, 4.16f, 1e-3f);
  Frames(13);
  EXPECT_EQ(mesh->transform().position(), (Vector3{4, 0, 8}));
}

class MarketDoorTest : public WorldPiecesTest {
 protected:
  MarketDoorTest() {
    BuildLevel([&] {
      GameObject* go = Box("MarketDoor", kMarketLane, 2);
      anim = go->AddComponent<AnimationPlayer>();
      door = go->AddComponent<marketDoor>();
      door->animator = anim;
      // Private but stored with the scene: set as content sets it.
      const FieldInfo* clip = Registry::Instance().Find<marketDoor>()->FindField("doorAnimation");
      *static_cast<Ref<AnimationClip>*>(clip->AddressIn(*door)) = Ref<AnimationClip>(clip_);

      GameObject* glass = Make("Glass");
      // Far from the lanes, so the shards don't get in the way of the scanner's ray.
      glass->transform().SetPosition({200, 0, 0});
      door->Glass = glass;
      for (const char* name : {"Shard1", "Shard2", "Shard3"}) {
        GameObject* shard = Make(name, &glass->transform());
        // The vector's size is the index of the shard being made, because it is pushed at the end
        // of the loop: the shards stand at x 0, 2 and 4.
        shard->transform().SetLocalPosition({2.0f * static_cast<float>(shards.size()), 0, 0});
        shard->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.05f});
        // Kinematic and with its renderer off is the state before the glass breaks; shattering
        // reverses both on the active shards.
        shard->AddComponent<Rigidbody>()->SetKinematic(true);
        shard->AddComponent<MeshRenderer>()->SetEnabled(false);
        shards.push_back(shard);
      }
      shards[2]->SetActive(false);  // inactive pieces stay as they are
      whole_pane = Make("@Glass (single mesh)", &glass->transform());

      // Plain objects off the interactable layer: the added keys move them onto it.
      door->Key = Box("MarketKey", kMarketKeyLane, 2, /*layer=*/0);
      door->Hand = Box("BlueHandPickup", kHandLane, 2, /*layer=*/0);
    });
    Step(1, kStep);  // the keys added at start start too
  }

  // The fixture builds the two holders without a Key. The door adds them when it starts, so this
  // needs a stepped frame first.
  Key* KeyOn(const Ref<GameObject>& go) { return go->GetComponent<Key>(); }
  Rigidbody* Body(int i) { return shards[i]->GetComponent<Rigidbody>(); }
  void TakeMarketKey() {
    // The look comes first because Press runs whatever is wired. Looking at the key drops the
    // listeners of earlier targets and adds its own.
    LookAt(kMarketKeyLane);
    Press();
  }

  marketDoor* door = nullptr;
  AnimationPlayer* anim = nullptr;
  std::vector<GameObject*> shards;
  GameObject* whole_pane = nullptr;
};

TEST_F(MarketDoorTest, AddedKeysCarryTheirMessagesAndSitOnTheInteractableLayer) {
  struct Case {
    const Ref<GameObject>* holder;
    float lane;
    const char* msg;
  };
  for (const Case& c : {Case{&door->Key, kMarketKeyLane, "Get a Key Market"},
                        Case{&door->Hand, kHandLane, "Get Bule Hand"}}) {
    SCOPED_TRACE(c.msg);
    ASSERT_NE(KeyOn(*c.holder), nullptr);
    EXPECT_EQ((*c.holder)->layer(), kInteractableLayer);
    LookAt(c.lane);
    EXPECT_EQ(Text(), c.msg);
  }
}

TEST_F(MarketDoorTest, NeedAKeyHidesThreeSecondsAfterItFirstAppeared) {
  // Taken before the first look. The waits below are worked out from the clock and this time, so
  // frames spent on looking around don't add up and push the checks past the timer.
  const double t0 = world().time().time;
  LookFrom(kMarketLane);
  EXPECT_EQ(Text(), "Need a Key");
  EXPECT_EQ(Wired(), 0) << "nothing wired without the key";
  EXPECT_TRUE(door->IsInvoking("ResetMessage"));

  // Away and back at 2 s: shown again, but the first timer stands.
  StepSeconds(1 - (world().time().time - t0), kStep);
  LookFrom(kNowhere);
  StepSeconds(2 - (world().time().time - t0), kStep);
  LookFrom(kMarketLane);
  StepSeconds(2.9 - (world().time().time - t0), kStep);
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  // The timer runs out at 3 s, and the remaining 0.6 s is for the box to fade. A timer restarted
  // by the look at 2 s would have kept the box up until 5 s.
  StepSeconds(3.6 - (world().time().time - t0), kStep);
  EXPECT_FLOAT_EQ(group->alpha(), 0) << "hidden although the player still looks at it";
  EXPECT_FALSE(door->IsInvoking("ResetMessage"));

  // A later look starts a new 3 s.
  LookAt(kMarketLane);
  EXPECT_TRUE(door->IsInvoking("ResetMessage"));
  StepSeconds(2.5, kStep);
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  StepSeconds(1.1, kStep);
  EXPECT_FLOAT_EQ(group->alpha(), 0);
}

TEST_F(MarketDoorTest, WithTheKeyTheButtonOpensOnceAndShattersTheGlassOnce) {
  LookFrom(kMarketLane);  // "Need a Key" is up while the key is taken
  TakeMarketKey();
  EXPECT_TRUE(KeyOn(door->Key)->isActionComplete());
  EXPECT_FALSE(door->Key->activeSelf()) << "the door's listener hides its key";
  // Used as a base because the market door adds to what is already on the button, so its two looks
  // must raise the count by exactly two.
  const int after_key = Wired();

  LookAt(kMarketLane);
  EXPECT_EQ(Text(), "Open Door");
  LookAt(kMarketLane);  // wired again: nothing is removed
  EXPECT_EQ(Wired(), after_key + 2);

  Press();  // both listeners run; the second finds the clip playing
  EXPECT_TRUE(anim->IsPlaying(Clip()));
  // The shatter happens within the press: no frame has run yet, and the two active shards are
  // already loose and visible.
  for (int i : {0, 1}) {
    EXPECT_FALSE(Body(i)->isKinematic());
    EXPECT_TRUE(shards[i]->GetComponent<MeshRenderer>()->enabled());
  }
  EXPECT_TRUE(Body(2)->isKinematic());
  EXPECT_FALSE(shards[2]->GetComponent<MeshRenderer>()->enabled());
  EXPECT_FALSE(whole_pane->activeSelf());
  Step(1, kStep);
  // Along its own right axis (+x here), one impulse of 3 to 7 on a unit mass.
  const float vx = Body(0)->velocity().x;
  EXPECT_GE(vx, 3 - 1e-3f);
  EXPECT_LE(vx, 7 + 1e-3f);

  Press();  // again before it has opened
  Step(1, kStep);
  EXPECT_NEAR(Body(0)->velocity().x, vx, 1e-3f) << "the glass shatters once";

  // With the two single steps before it the clip is at about 0.69 s, short of the 0.75 s at which
  // the door counts as open. The next 0.1 s takes it past that.
  StepSeconds(0.65, kStep);
  EXPECT_FALSE(door->isActionComplete());
  StepSeconds(0.1, kStep);
  EXPECT_TRUE(door->isActionComplete());

  // Open: looking at it shows nothing and wires nothing.
  const int wired = Wired();
  LookFrom(kNowhere);
  Settle();
  // Emptied first, so an empty text afterwards proves that the look wrote nothing.
  message_box->txtMsgDetail->SetText("");
  LookFrom(kMarketLane);
  Settle();
  EXPECT_EQ(Text(), "");
  EXPECT_FLOAT_EQ(group->alpha(), 0);
  EXPECT_EQ(Wired(), wired);
}

TEST_F(MarketDoorTest, TakingTheHandPickupShowsTheBlueHand) {
  ASSERT_FALSE(blue_root->activeSelf());
  LookAt(kHandLane);
  Press();
  EXPECT_TRUE(blue_root->activeSelf());
  EXPECT_FALSE(door->Hand->activeSelf());
  // Both pickups carry a Key added by the same door, and completing one must leave the other
  // untouched.
  EXPECT_FALSE(KeyOn(door->Key)->isActionComplete()) << "the door's key is separate";
}

class PolesTest : public WorldPiecesTest {
 protected:
  PolesTest() {
    BuildLevel([&] {
      GameObject* go = Make("Xiangsu");
      anim = go->AddComponent<AnimationPlayer>();
      body = Make("BodyPickup");
      Key* pickup = body->AddComponent<Key>();
      door = go->AddComponent<OpenDoor_M>();
      door->animator = anim;
      door->xiangusBody = Clip();
      door->keyObj = pickup;
      int i = 0;
      for (Ref<GameObject>* pole : {&door->Pole_1, &door->Pole_2}) {
        *pole = Make(i == 0 ? "Pole_1" : "Pole_2");
        (*pole)->transform().SetPosition({5.0f + i, 0, 3});
        // The child sits one unit above its post, so with posts at x 5 and 6 the world positions
        // kept in points are (5, 1, 3) and (6, 1, 3).
        Make("Point", &(*pole)->transform())->transform().SetLocalPosition({0, 1, 0});
        points.push_back({5.0f + i, 1, 3});
        ++i;
      }
      // These colliders are just passed to OnTriggerEnter by the tests, so where they stand
      // doesn't matter; the tag is what tells them apart.
      touching = Make("PlayerBody");
      touching->SetTag("Player");
      player_collider = touching->AddComponent<BoxCollider>();
      stranger = Make("Crate")->AddComponent<BoxCollider>();
    });
    Step(1, kStep);
    tip = line->GetPosition(1);
  }

  // The fixture puts no Pole on the posts. The door component does, so this is for use after the
  // constructor's step.
  Pole* PoleOf(int n) { return (n == 1 ? door->Pole_1 : door->Pole_2)->GetComponent<Pole>(); }

  OpenDoor_M* door = nullptr;
  AnimationPlayer* anim = nullptr;
  GameObject* body = nullptr;
  GameObject* touching = nullptr;
  BoxCollider* player_collider = nullptr;
  BoxCollider* stranger = nullptr;
  std::vector<Vector3> points;  // world positions of the two "Point" children
  Vector3 tip{0, 0, 0};         // the line's end, the tip at rest
};

TEST_F(PolesTest, TouchesBendTheBlueLineAndTheSecondPoleCompletes) {
  struct Case {
    const char* name;
    std::vector<int> touches;
    std::vector<bool> complete_after;
    int index1_pole, index2_pole;  // which pole's point ends up there; 0 for the tip
  };
  // The line starts as base, tip. A touch writes the pole's point at the pole's own number and
  // then a new end is added at the tip. In order this gives base, point 1, point 2, tip. If pole 2
  // comes first, index 2 doesn't exist yet and its point is lost, leaving base, tip, tip. Touching
  // pole 2 again then gives base, tip, point 2, tip, while touching pole 1 gives base, point 1,
  // tip, tip.
  const Case cases[] = {
      {"in order", {1, 2}, {false, true}, 1, 2},
      {"second first: its write is past the end", {2, 2}, {true, true}, 0, 2},
      {"second then first", {2, 1}, {true, true}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh post pair and hand line per case.
    line->SetPositions(std::vector<Vector3>{line->GetPosition(0), tip});
    // Completion and the running clip would carry over from the case before, and the check after
    // the first touch of the in-order case expects neither.
    door->SetIsActionComplete(false);
    anim->Stop();
    int scene_events = 0;
    for (int n : {1, 2}) PoleOf(n)->_OnEventComplete.AddListener([&] { ++scene_events; });

    PoleOf(1)->OnTriggerEnter(*stranger);
    EXPECT_EQ(scene_events, 0) << "only colliders tagged Player count";

    for (size_t i = 0; i < c.touches.size(); ++i) {
      PoleOf(c.touches[i])->OnTriggerEnter(*player_collider);
      EXPECT_EQ(door->isActionComplete(), c.complete_after[i]);
      EXPECT_EQ(anim->IsPlaying(door->xiangusBody), c.complete_after[i])
          << "the body clip starts with the second pole's touch";
      Step(1, kStep);  // the hand adds the point on its next frame
      EXPECT_EQ(line->positionCount(), 3 + static_cast<int>(i));
    }
    // Every touch raises the event, the same pole's second one included, so the case that touches
    // pole 2 twice also counts two.
    EXPECT_EQ(scene_events, static_cast<int>(c.touches.size()));
    auto expect_at = [&](int index, int pole) {
      const Vector3 want = pole == 0 ? tip : points[pole - 1];
      EXPECT_LT(glm::length(line->GetPosition(index) - want), 1e-4f) << "index " << index;
    };
    expect_at(1, c.index1_pole);
    expect_at(2, c.index2_pole);
    EXPECT_LT(glm::length(line->GetPosition(line->positionCount() - 1) - tip), 1e-4f);
    // The listeners hold a reference to this round's scene_events, which ends with the round, so
    // they must be gone before the next touch.
    for (int n : {1, 2}) PoleOf(n)->_OnEventComplete.RemoveAllListeners();
  }
}

TEST_F(PolesTest, BodyClipIsNotRestartedAndThePickupHidesItself) {
  PoleOf(2)->OnTriggerEnter(*player_collider);
  Frames(25);
  PoleOf(2)->OnTriggerEnter(*player_collider);  // again while it plays
  door->DoAnimation();
  // 25 frames of 0.02 s. A restart by the second touch or by DoAnimation would have put the time
  // back to 0.
  EXPECT_NEAR(anim->GetState(door->xiangusBody)->time(), 0.5, 1e-3);

  Key* pickup = body->GetComponent<Key>();
  // The fixture set no message, and a plain key says "Get the key", so this text was given to the
  // pickup when the door started.
  EXPECT_EQ(pickup->msg, "Get A Xiangus Body");
  pickup->DoAnimation();
  EXPECT_FALSE(body->activeSelf());
}

TEST_F(PolesTest, PoleCallbacksRunBeforeSceneListenersAndCanUnsubscribe) {
  Pole* pole = Make("Post")->AddComponent<Pole>();
  std::vector<std::string> order;
  pole->SubscribeOnComplete([&] { order.push_back("a"); });
  const ListenerId b = pole->SubscribeOnComplete([&] { order.push_back("b"); });
  pole->_OnEventComplete.AddListener([&] { order.push_back("scene"); });
  // No frame has been stepped since the pole was made, so its callbacks work from the moment they
  // are subscribed.
  pole->OnTriggerEnter(*player_collider);
  pole->UnsubscribeOnComplete(b);
  pole->OnTriggerEnter(*player_collider);
  // The first touch gives a, b, scene and the second a, scene. The scene's listener stays last,
  // and removing b by its id leaves the order of the others alone.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "scene", "a", "scene"}));
  EXPECT_TRUE(pole->isActionComplete());
}

}  // namespace
}  // namespace reach::game
