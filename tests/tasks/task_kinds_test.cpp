// Task kinds: body posts that bend the blue hand's line in order, touch
// tasks, hand tasks told apart by the tip, key tasks, and TaskAction.

#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"

#include "level/game_manager.h"
#include "player/hand_grapper.h"
#include "player/player_shoot_controller.h"
#include "tasks/task_action.h"
#include "tasks/task_body.h"
#include "tasks/task_hand.h"
#include "tasks/task_touch_body.h"
#include "tasks_fixture.h"

namespace reach::game::testing {
namespace {

using Lines = std::vector<std::string>;

// The level's manager with a player whose blue hand has a two-point line.
class TaskKindsTest : public TasksTest {
 protected:
  static constexpr Vector3 kBase{0, 1, 0};
  static constexpr Vector3 kTip{0, 1, 1.3f};

  // Call this inside World::Build, so the manager, hand and line are wired together before the
  // first frame. The line starts as just base and tip, which is the state the bending tests
  // compare against.
  void BuildPlayer() {
    GameObject* level = Make("GameManager");
    level_manager = level->AddComponent<GameManager>();
    GameObject* rig = Make("Rig");
    GameObject* player = Make("Player", &rig->transform());
    level_manager->Player = player;
    hands = player->AddComponent<PlayerShootController>();
    GameObject* base = Make("Base", &player->transform());
    base->transform().SetPosition(kBase);
    GameObject* tip = Make("Tip", &base->transform());
    tip->transform().SetPosition(kTip);
    line = Make("BlueLine", &player->transform())->AddComponent<LineRenderer>();
    const Vector3 rest[] = {kBase, kTip};
    line->SetPositions(rest);
    hands->Left.Line = line;
    hands->Left.startPoint = &base->transform();
    hands->Left.movePoint = &tip->transform();
    // The toucher is an object of its own, not a child of Player, so a test can deactivate Player
    // and still touch things with the body.
    body = Mover("PlayerBody", "Player");
  }
  template <class T>
  T* TaskAt(const std::string& name, const Vector3& position) {
    return TriggerBox(name, position)->AddComponent<T>();
  }
  // Makes a post whose child point sits 2 above it, and that point is where the line is expected
  // to bend. A post at (10, 0, 0) therefore bends the line at (10, 2, 0), whatever its index.
  TaskBody* Post(const std::string& name, const Vector3& position, int point_index) {
    auto* post = TaskAt<TaskBody>(name, position);
    post->pointIndex = point_index;
    GameObject* point = Make("Point", &post->transform());
    point->transform().SetPosition(position + Vector3{0, 2, 0});
    return post;
  }
  // The order of the list is the order of the sequence. Tasks get their numbers when the manager
  // starts, so run a frame before relying on the order check.
  TaskManager* Sequence(std::initializer_list<Task*> list) {
    auto* m = Make("Sequence")->AddComponent<TaskManager>();
    for (Task* t : list) m->Tasks.emplace_back(t);
    return m;
  }
  std::vector<Vector3> LinePoints() const {
    return {line->positions().begin(), line->positions().end()};
  }

  GameManager* level_manager = nullptr;
  PlayerShootController* hands = nullptr;
  LineRenderer* line = nullptr;
  GameObject* body = nullptr;
};

// Walks the body into the posts in the order second, first, second, first. The line should grow
// only on the two accepted touches, from two points to three and then four.
TEST_F(TaskKindsTest, BodyPostsCompleteInOrderAndBendTheBlueLine) {
  TaskBody* first = nullptr;
  TaskBody* second = nullptr;
  world().Build([&](World&) {
    BuildPlayer();
    first = Post("Post1", {10, 0, 0}, 1);
    second = Post("Post2", {20, 0, 0}, 2);
    Sequence({first, second});
  });
  Frames(1);
  EXPECT_EQ(first->TaskName, "Body");
  EXPECT_EQ(first->gameManager.get(), level_manager);
  const Vector3 p1{10, 2, 0}, p2{20, 2, 0};

  Touch(body, {20, 0, 0});  // out of order
  EXPECT_EQ(log_.GameTexts(), (Lines{"Pole: Player Hit Pole",
                                     "Previous Task Not Complete Yet Please Complete first one"}));
  EXPECT_FALSE(second->isDone);
  // A refused touch must leave the line as it was, not just the task open.
  EXPECT_EQ(LinePoints(), (std::vector<Vector3>{kBase, kTip}));

  log_.Clear();
  Touch(body, {10, 0, 0});
  EXPECT_EQ(log_.GameTexts(), (Lines{"Pole: Player Hit Pole", "task Complete"}));
  EXPECT_TRUE(first->isDone);
  EXPECT_TRUE(first->isTaskComplete());
  // Index 1 puts the bend between base and tip, which pushes the tip from index 1 to 2. The second
  // post then goes in at index 2 and the tip moves on to 3.
  EXPECT_EQ(LinePoints(), (std::vector<Vector3>{kBase, p1, kTip}));

  log_.Clear();
  Touch(body, {20, 0, 0});  // now in order
  EXPECT_EQ(log_.GameTexts(), (Lines{"Pole: Player Hit Pole", "task Complete"}));
  EXPECT_EQ(LinePoints(), (std::vector<Vector3>{kBase, p1, p2, kTip}));
  // The hand's own list holds the base and the bends but not the tip, so it is one shorter than
  // the line.
  EXPECT_EQ(hands->Left.points, (std::vector<Vector3>{kBase, p1, p2}));

  log_.Clear();
  Touch(body, {10, 0, 0});  // again: no second bend
  EXPECT_EQ(log_.GameTexts(), (Lines{"Pole: Player Hit Pole", "task is already Complete"}));
  EXPECT_EQ(line->positionCount(), 4);

  first->Reset_Task();
  EXPECT_FALSE(first->isDone);
  EXPECT_FALSE(first->isTaskComplete());
}

// Index 5 lies beyond the two-point line, yet the bend must still land between base and tip, at
// index 1.
TEST_F(TaskKindsTest, BodyPostPastTheLineTakesItsPointFromThePoints) {
  TaskBody* loose = nullptr;
  TaskBody* handless = nullptr;
  world().Build([&](World&) {
    BuildPlayer();
    loose = Post("Loose", {10, 0, 0}, 5);  // in no sequence
    handless = Post("Handless", {20, 0, 0}, 1);
  });
  Frames(1);
  Touch(body, {10, 0, 0});
  EXPECT_TRUE(loose->isDone);
  EXPECT_EQ(LinePoints(), (std::vector<Vector3>{kBase, {10, 2, 0}, kTip}));

  // Without a blue hand to bend, the post still completes.
  level_manager->Player->SetActive(false);
  // Deactivating Player and clearing the manager reference takes away both the hand and the post's
  // route to it.
  handless->gameManager = nullptr;
  Touch(body, {20, 0, 0});
  EXPECT_TRUE(handless->isDone);
  // The log is not cleared between the two touches, so the count covers one completion from each
  // post.
  EXPECT_EQ(log_.Count("task Complete"), 2);
}

TEST_F(TaskKindsTest, TouchTasksKeepTheirOrder) {
  TaskTouchBody* first = nullptr;
  TaskTouchBody* second = nullptr;
  world().Build([&](World&) {
    body = Mover("PlayerBody", "Player");
    first = TaskAt<TaskTouchBody>("Touch0", {10, 0, 0});
    second = TaskAt<TaskTouchBody>("Touch1", {20, 0, 0});
    Sequence({first, second});
  });
  Frames(1);
  struct Case {
    const char* name;
    Vector3 at;
    Lines log;
    bool first_done, second_done;
  };
  // The rows share the same two tasks and run in order, so state carries over. The last row can
  // complete the second task only because the "first" row completed its predecessor; reordering
  // the rows changes the expected results.
  const Case cases[] = {
      {"second first",
       {20, 0, 0},
       {"Player Body is Hitted To Task", "please done previous task first"},
       false,
       false},
      {"first", {10, 0, 0}, {"Player Body is Hitted To Task", "task Complete"}, true, false},
      {"first again",
       {10, 0, 0},
       {"Player Body is Hitted To Task", "task already Complete"},
       true,
       false},
      {"second", {20, 0, 0}, {"Player Body is Hitted To Task", "task Complete"}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    Touch(body, c.at);
    EXPECT_EQ(log_.GameTexts(), c.log);
    EXPECT_EQ(first->isDone, c.first_done);
    EXPECT_EQ(second->isDone, c.second_done);
  }
  // An untagged toucher is ignored.
  GameObject* prop = Mover("Prop");
  // Clears the lines left by the last row, which would otherwise make the empty check fail.
  log_.Clear();
  Touch(prop, {10, 0, 0});
  EXPECT_TRUE(log_.GameTexts().empty());
  second->ResetTask();
  EXPECT_FALSE(second->isDone);
  EXPECT_FALSE(second->isTaskComplete());
}

// Each case builds a new sequence in the same world and at the same spot. The task under test
// always follows an open TaskKey, so a completion shows that hand tasks do not wait for their
// predecessor.
TEST_F(TaskKindsTest, HandTasksTellTheTipsApartAndIgnoreOrder) {
  struct Case {
    const char* name;
    const char* tag;
    const char* handle_word;  // null: no HandGrapper
    Lines log;
  };
  const Case cases[] = {
      {"blue tip", "Untagged", "LeftHandle", {"Left Hand is Hitted To Task"}},
      {"red tip", "Untagged", "RightHandle", {"Right Hand is Hitted To Task"}},
      {"player body", "Player", nullptr, {}},
      {"grapper without a word", "Untagged", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaskHand* task = nullptr;
    GameObject* toucher = nullptr;
    world().Build([&](World&) {
      TaskKey* before = Make("Open")->AddComponent<TaskKey>();
      task = TaskAt<TaskHand>("HandTask", {10, 0, 0});
      Sequence({before, task});  // its predecessor stays open
      toucher = Mover("Toucher", c.tag);
      if (c.handle_word) toucher->AddComponent<HandGrapper>()->stickedHandle = c.handle_word;
    });
    Frames(1);
    EXPECT_EQ(task->TaskName, "Hand");
    log_.Clear();
    Touch(toucher, {10, 0, 0});
    EXPECT_EQ(log_.GameTexts(), c.log);
    // The expected log doubles as the expected outcome: a row with a line must complete the task,
    // and a row with none must leave it open.
    const bool completes = !c.log.empty();
    EXPECT_EQ(task->isDone, completes);
    EXPECT_EQ(task->isTaskComplete(), completes);
    task->ResetTask();
    EXPECT_FALSE(task->isDone);
    EXPECT_FALSE(task->isTaskComplete());
    // The next case puts its task at the same position, so this volume and toucher are switched
    // off to keep them from taking part.
    task->gameObject().SetActive(false);
    toucher->SetActive(false);
  }
}

// The key is second in its sequence behind a task that stays open, so completing it shows that
// Do_Task skips the order check. Renumbering then has to clear both isDone and isTaskComplete.
TEST_F(TaskKindsTest, KeyTaskCompletesFromOutsideAndReopensOnlyByRenumbering) {
  TaskKey* key = nullptr;
  TaskManager* sequence = nullptr;
  world().Build([&](World&) {
    TaskKey* before = Make("Open")->AddComponent<TaskKey>();
    key = Make("Key")->AddComponent<TaskKey>();
    sequence = Sequence({before, key});
  });
  Frames(1);
  ITask& contract = *key;
  contract.Do_Task();  // no order check
  EXPECT_TRUE(key->isDone);
  EXPECT_TRUE(key->isTaskComplete());
  sequence->ReassigneTaskSequences(sequence);
  EXPECT_FALSE(key->isDone);
  EXPECT_FALSE(key->isTaskComplete()) << "one state: renumbering reopens it";
}

TEST_F(TaskKindsTest, TaskActionRaisesForTheTagOrAfterTheDelayForAnyone) {
  struct Case {
    const char* name;
    bool use_delay;
    const char* toucher_tag;
    int touches;
    int raised_at_once;
    int raised_after_delay;
  };
  // The third row raises although its toucher lacks the "Prop" tag, since the delayed path does
  // not look at the tag. The fourth shows that each touch runs its own delay, giving two raises
  // rather than one restarted wait.
  const Case cases[] = {
      {"matching tag", false, "Prop", 1, 1, 1},
      {"other tag", false, "Untagged", 1, 0, 0},
      {"delayed, other tag", true, "Untagged", 1, 0, 1},
      {"delayed, two touches", true, "Prop", 2, 0, 2},
  };
  // Each case gets its own lane, at x = 10, 20, 30 and 40, because the actions of earlier cases
  // stay active in the world.
  float lane = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lane += 10;
    TaskAction* action = nullptr;
    GameObject* toucher = nullptr;
    world().Build([&](World&) {
      action = TriggerBox("Action", {lane, 0, 0})->AddComponent<TaskAction>();
      action->tagDetection = "Prop";
      action->Usedelay = c.use_delay;
      action->duration = 0.5f;
      toucher = Mover("Toucher", c.toucher_tag);
    });
    int raised = 0;
    action->OnComplete.AddListener([&] { ++raised; });
    Frames(1);
    for (int i = 0; i < c.touches; ++i) Touch(toucher, {lane, 0, 0});  // 4 frames each
    EXPECT_EQ(raised, c.raised_at_once);
    // The touches have already used 4 frames each, so this stops one frame short of kCheckFrames,
    // counted from the start of the first touch. For two touches that is 8 + (kCheckFrames - 9) =
    // kCheckFrames - 1.
    Frames(kCheckFrames - 4 * c.touches - 1);
    EXPECT_EQ(raised, c.raised_at_once);  // not before the delay
    // Runs on to kCheckFrames + 4 * touches, which leaves time for the last touch's delay as well,
    // since that touch began later than the first.
    Frames(4 * c.touches + 1);
    EXPECT_EQ(raised, c.raised_after_delay);
    // The listener holds a reference to this pass's `raised`, while the action outlives the pass.
    // With the toucher off and the next case in another lane, the action gets no more touches.
    toucher->SetActive(false);
  }
}

// The pad's collider is a plain box, not made with TriggerBox, so the contact arrives as a
// collision. Its top is at y = 0 and the ball's underside starts at 0.75, so the ball has to fall
// before anything is raised.
TEST_F(TaskKindsTest, TaskActionHearsCollisionsToo) {
  TaskAction* action = nullptr;
  world().Build([&](World&) {
    GameObject* pad = Make("Pad");
    pad->transform().SetPosition({0, -0.5f, 0});
    pad->AddComponent<BoxCollider>()->SetSize({4, 1, 4});
    action = pad->AddComponent<TaskAction>();
    action->tagDetection = "Prop";
    GameObject* ball = Make("Ball");
    ball->SetTag("Prop");
    ball->transform().SetPosition({0, 1, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    ball->AddComponent<Rigidbody>();
  });
  int raised = 0;
  action->OnComplete.AddListener([&] { ++raised; });
  Frames(64);  // falls onto the pad
  // Only a minimum is checked, because a ball that leaves the pad and lands again may raise the
  // event more than once.
  EXPECT_GE(raised, 1);
}

}  // namespace
}  // namespace reach::game::testing
