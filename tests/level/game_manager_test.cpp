// The level session: chapter preparation, placing and freeing the player,
// advancing the stored chapter, the panels and the glass.

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/render_components.h"

#include "level/elvator_save.h"
#include "level/level_fixture.h"

namespace reach::game {
namespace {

using testing::LevelTest;

// One row of the preparation table: the stored chapter and what the level must look like after
// building, after the first frame and after the waits.
struct ChapterCase {
  int chapter;
  // Compared with the fixture's fired list as a whole, so the order of the events counts and an
  // extra or repeated one fails the case.
  std::vector<int> completed;  // marker groups completed (events fired)
  std::vector<int> cleared;    // marker keys stored 0
  int root_switched_on;        // -1: none
  int guide_shown;             // -1: all closed
  double wait;                 // seconds before the player is freed
  // Because 0 means no ride, the elevator is then expected to stay at the height it had once the
  // player was freed.
  float ride_to;               // height the elevator rides to; 0: no ride
};

TEST_F(LevelTest, ChapterPreparationTable) {
  // Marker groups below the chapter are completed and the rest cleared: chapter 2 completes steps
  // 0 and 1 and clears 2 and 3, while chapters 5 and 6 lie past all four groups and complete every
  // one.
  const ChapterCase cases[] = {
      {0, {}, {0, 1, 2, 3}, -1, 0, 0, 0},
      {2, {0, 1}, {2, 3}, 2, 2, 0, Elvator::kFloorNeg1Height},
      {5, {0, 1, 2, 3}, {}, 5, -1, 0, 0},
      {6, {0, 1, 2, 3}, {}, 6, -1, 2.0, Elvator::kFloorNeg2Height},
  };
  for (const ChapterCase& c : cases) {
    SCOPED_TRACE("chapter " + std::to_string(c.chapter));
    // Each case gets its own world, so keys and objects of the previous chapter can't leak in. The
    // fixture's object pointers are stale until BuildLevel assigns them again, and fired belongs
    // to the fixture, so it is cleared by hand.
    world_ = std::make_unique<World>();
    fired.clear();
    BuildLevel(c.chapter);
    EXPECT_EQ(GameManager::instance.get(), manager);
    EXPECT_EQ(manager->index, c.chapter);
    EXPECT_FALSE(controller->enabled()) << "frozen while placed";
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(guidance->Chapter_Guides[i]->activeSelf(), i == c.guide_shown) << "guide " << i;
    // The check starts at 4 because the fixture builds roots 0 to 3 active and only 4 to 6
    // switched off. For chapter 2 the expected root 2 lies outside this range, so all three must
    // stay off.
    for (int i = 4; i < 7; ++i)
      EXPECT_EQ(Chapter(i)->activeSelf(), i == c.root_switched_on) << "root " << i;

    Step();  // frame 1: starts, group requests, end-of-frame wait
    EXPECT_EQ(fired, c.completed);
    for (int i : c.completed) EXPECT_EQ(Stored("step" + std::to_string(i)), 1);
    for (int i : c.cleared) EXPECT_EQ(Stored("step" + std::to_string(i)), 0);
    // Placement moves the player's parent, not the player. The fixture puts spawn point i at x =
    // 10i with a yaw of 10i degrees, so chapter 5 expects x 50 and yaw 50.
    const Vector3 rig = player->transform().parent()->position();
    EXPECT_FLOAT_EQ(rig.x, c.chapter * 10.0f) << "the rig stands on the chapter's spawn point";
    EXPECT_NEAR(player->transform().parent()->eulerAngles().y, c.chapter * 10.0f, 1e-3);

    if (c.wait == 0) {
      EXPECT_TRUE(controller->enabled()) << "freed at the end of the first frame";
    } else {
      // The two steps bracket the 2 second wait: still frozen after 1.9 s, freed by 2.1 s.
      StepSeconds(1.9);
      EXPECT_FALSE(controller->enabled());
      event_object->SetActive(true);  // its root's enabling hid it; the release hides it again
      StepSeconds(0.2);
      EXPECT_TRUE(controller->enabled());
      EXPECT_FALSE(event_object->activeSelf()) << "chapter 6 hides its event objects";
    }
    // Read only after the player is freed, as the baseline for the rows without a ride. The 2.1 s
    // that follow are enough for a ride to arrive at its floor.
    const float start_height = elevator->transform().position().y;
    StepSeconds(2.1);
    EXPECT_FLOAT_EQ(elevator->transform().position().y, c.ride_to != 0 ? c.ride_to : start_height);
  }
}

TEST_F(LevelTest, ChapterSixWithoutAnElevatorStillHidesItsEventObjects) {
  BuildLevel(6);
  // Cleared after Awake but before the first Step, so the starts and the timed release run without
  // an elevator. The release must still free the player and hide the event object.
  manager->elvator = {};
  Step();
  StepSeconds(1.9);
  event_object->SetActive(true);
  StepSeconds(0.2);
  EXPECT_TRUE(controller->enabled());
  EXPECT_FALSE(event_object->activeSelf());
}

TEST_F(LevelTest, ChapterThreeRidesUpAndElevatorMarkersCompleteBeforeGroupRequests) {
  world().Build([&](World&) {});
  BuildLevel(3);
  // The elevator's marker group sits under chapter 3's root (cleared by its group).
  GameObject* lift_markers = Make("LiftMarkers", &Chapter(3)->transform());
  auto* group = lift_markers->AddComponent<SaveChapter>();
  std::vector<std::string> order;
  for (int i = 0; i < 4; ++i) {
    GameObject* m = Make("Lift" + std::to_string(i), &lift_markers->transform());
    auto* marker = m->AddComponent<SaveOnComplete>();
    marker->Identifier = "lift" + std::to_string(i);
    marker->OnAlreadyCompleteEvent().AddListener(
        [&order, i] { order.push_back("lift" + std::to_string(i)); });
    // The markers are listed by hand, in the order in which the elevator steps are expected to
    // complete.
    group->SOCs.emplace_back(marker);
  }
  Make("ElvatorSave")->AddComponent<ElvatorSave>()->SaveEvlator = group;
  Step();
  // Chapter 3 completes the first three steps and leaves lift3 without an event. These events come
  // before the chapter group's clearing, which also reaches markers nested deeper under its root.
  EXPECT_EQ(order, (std::vector<std::string>{"lift0", "lift1", "lift2"}));
  EXPECT_EQ(Stored("lift2"), 0) << "then chapter 3's group clears its keys";
  EXPECT_EQ(Stored("lift3"), 0);
  EXPECT_TRUE(elevator->gotofloorPos2);
}

TEST_F(LevelTest, ElvatorSaveInChapterTwoCompletesOnlyTheFirstStep) {
  BuildLevel(2);
  // Kept outside the chapter roots, unlike in the chapter 3 test, so no chapter group clears these
  // keys: lift0 keeps its 1 and lift1 stays unwritten.
  GameObject* holder = Make("LiftMarkers");
  auto* group = holder->AddComponent<SaveChapter>();
  int fired_count = 0;
  for (int i = 0; i < 3; ++i) {
    auto* marker = Make("m", &holder->transform())->AddComponent<SaveOnComplete>();
    marker->Identifier = "lift" + std::to_string(i);
    marker->OnAlreadyCompleteEvent().AddListener([&fired_count] { ++fired_count; });
    group->SOCs.emplace_back(marker);
  }
  Make("ElvatorSave")->AddComponent<ElvatorSave>()->SaveEvlator = group;
  Step();
  EXPECT_EQ(fired_count, 1);
  EXPECT_EQ(Stored("lift0"), 1);
  EXPECT_EQ(Stored("lift1"), -1);
}

TEST_F(LevelTest, ContinueLevelAdvancesWithinTheMapAndReloadsLaterChapters) {
  world().SetBuildList({"Boot", "MainScene", "MC_maps"});
  // The builder adds nothing and reports success, so a requested scene load goes through and can
  // be seen in the load count and the active scene name.
  world().SetSceneBuilder([](World&, const std::string&) { return true; });

  BuildLevel(3);
  manager->ContinueLevel();
  EXPECT_EQ(Stored("chapter"), 4);
  EXPECT_EQ(Stored("TotalPassChapter"), 4);
  // Taken before the Step, because a requested load is carried out during a step. Going from
  // chapter 3 to 4 must leave the count unchanged.
  const int loads = world().sceneLoadCount();
  Step();
  EXPECT_EQ(world().sceneLoadCount(), loads) << "chapters 0-3 share one map: no reload";

  world_ = std::make_unique<World>();
  world().SetBuildList({"Boot", "MainScene", "MC_maps"});
  world().SetSceneBuilder([](World&, const std::string&) { return true; });
  BuildLevel(6);
  manager->ContinueLevel();
  EXPECT_EQ(Stored("chapter"), 6) << "capped at the last chapter";
  Step();
  EXPECT_EQ(world().activeSceneName(), "MC_maps");
}

TEST_F(LevelTest, FurthestChapterNeverGoesDown) {
  world().SetBuildList({"MainScene", "MC_maps"});
  world().SetSceneBuilder([](World&, const std::string&) { return true; });
  // Already ahead of the level being played: finishing chapter 1 stores chapter 2, but the
  // furthest chapter keeps its 5.
  world().settings().SetInt("TotalPassChapter", 5);
  BuildLevel(1);
  manager->ContinueLevel();
  EXPECT_EQ(Stored("chapter"), 2);
  EXPECT_EQ(Stored("TotalPassChapter"), 5);

  // Changed after the level was built with chapter 1, so the furthest chapter can only rise from 5
  // to 6 if the stored key is used. The chapter itself stays at 6, the last one.
  world().settings().SetInt("chapter", 6);
  manager->MainMenuWithChapterAddtion();
  EXPECT_EQ(Stored("chapter"), 6);
  EXPECT_EQ(Stored("TotalPassChapter"), 6);
  Step();
  EXPECT_EQ(world().activeSceneName(), "MainScene");
}

TEST_F(LevelTest, PanelsBecomeInteractableAndFadeIn) {
  BuildLevel(0);
  manager->ShowLevelFailed();
  auto* group = manager->GameFailed->GetComponent<CanvasGroup>();
  // Input is accepted at once, before any frame has run, while the panel is still fading in.
  EXPECT_TRUE(group->blocksRaycasts());
  EXPECT_TRUE(group->interactable());
  // Half the alpha after 0.25 s means a fade of about half a second, so the further 0.3 s carry it
  // past its end.
  StepSeconds(0.25);
  EXPECT_NEAR(group->alpha(), 0.5f, 0.05f);
  StepSeconds(0.3);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(manager->GameComplete->GetComponent<CanvasGroup>()->alpha(), 0.0f);
}

TEST_F(LevelTest, BreakGlassTurnsThePlayerOnlyTheFirstTimeEver) {
  BuildLevel(0);
  manager->BreakGlass();  // no glass: nothing happens
  EXPECT_EQ(Stored("breakGlass"), -1);

  GameObject* glass = Make("Glass");
  glass->transform().SetPosition({0, 0, 10});
  std::vector<Rigidbody*> pieces;
  for (int i = 0; i < 3; ++i) {
    GameObject* piece = Make("Piece", &glass->transform());
    piece->AddComponent<BoxCollider>();
    auto* body = piece->AddComponent<Rigidbody>();
    // Pieces start frozen and invisible behind the single mesh. Breaking swaps the two: the pieces
    // become dynamic and visible, and the whole mesh is hidden.
    body->SetKinematic(true);
    piece->AddComponent<MeshRenderer>()->SetEnabled(false);
    pieces.push_back(body);
  }
  GameObject* whole = Make("@Glass (single mesh)", &glass->transform());
  GameObject* look = Make("LookAt", &glass->transform());
  // Seen from the player at the origin, the target at x 10, z 10 lies at a yaw of 45 degrees.
  look->transform().SetPosition({10, 0, 10});
  manager->Glass = glass;

  player->transform().SetPosition({0, 0, 0});
  manager->BreakGlass();
  for (Rigidbody* body : pieces) {
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(body->GetComponent<MeshRenderer>()->enabled());
  }
  EXPECT_FALSE(whole->activeSelf());
  EXPECT_NEAR(player->transform().eulerAngles().y, 45.0f, 1e-3) << "turned to the LookAt child";
  EXPECT_EQ(Stored("breakGlass"), 1);

  // Undoes the turn and shows the whole mesh again, so the second call's effects can be told from
  // the first's. With breakGlass stored as 1 the mesh is hidden again, but the player keeps a yaw
  // of 0.
  player->transform().SetEulerAngles({0, 0, 0});
  whole->SetActive(true);
  manager->BreakGlass();
  EXPECT_NEAR(player->transform().eulerAngles().y, 0.0f, 1e-3) << "second time: no turn";
  EXPECT_FALSE(whole->activeSelf());
}

}  // namespace
}  // namespace reach::game
